#pragma once
// The names the host's own file calls take, for the programs that make
// those calls themselves (the downloader, the extractor). On Windows a
// Windows path is one already; on Linux posix/ maps the drives onto host
// folders.
#include <optional>
#include <string>

namespace noce::sistema {

// The host path a Windows path names.
std::string PercorsoHost(const std::string& percorsoWindows);
// The Windows path of a host path; on Linux c:\... inside drive c: and
// z:\... elsewhere, the drive letter in upper case ("C:\Setup").
std::string PercorsoWindows(const std::string& percorsoHost);
// The folder of the running executable, as a host path.
std::string CartellaEseguibile();
// The running executable's file name ("scaricatore.exe").
std::string NomeEseguibile();
// The command line this program was started with, as its starter wrote it
// (GetCommandLineW; on Linux what the process layer hands on, see
// posix/Processi.h); nothing when the starter did not say.
std::optional<std::string> RigaDiComando();

}  // namespace noce::sistema
