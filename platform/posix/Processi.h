#pragma once
// Windows command lines on a Linux host: which program a command line names,
// and the arguments the Microsoft C runtime would hand to it.
#include <optional>
#include <string>
#include <vector>

#include "../ArgomentiCrt.h"

namespace noce::posix {

using noce::ArgomentiCrt;

struct ProgrammaTrovato {
    std::string host;                    // the file to run
    std::string argv0;                   // the program token as written
    std::vector<std::string> argomenti;  // argv[1..]
};

// A program started here is told the command line it was started with, as
// Windows tells its programs (GetCommandLineW): the whole line as given,
// program included, in this environment variable, beside the arguments
// split by the C runtime's rules. A program that reads it checks that it
// splits into its own arguments, since the variable passes on to whatever
// it starts in turn.
inline constexpr const char* VariabileRigaDiComando = "NOCE_RIGA_DI_COMANDO";

// Finds the program of a command line as the Windows process start does:
// the first token, possibly in double quotes; an unquoted name with blanks
// tried prefix by prefix; ".exe" added to a name without extension; looked
// for in the installer's folder, the current folder, C:\Windows\System32,
// then the host's PATH. A ".bat" or ".cmd" file is run by the emulated
// cmd.exe with "/c". Nothing when no program exists.
std::optional<ProgrammaTrovato> TrovaProgramma(const std::string& riga);

}  // namespace noce::posix
