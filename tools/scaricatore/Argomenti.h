#pragma once
// The downloader's command line: "-download/NAME -LOCALPATH".
#include <optional>
#include <string>

namespace scaricatore {

struct Richiesta {
    std::string remoto;  // the path on the server, without the leading "/"
    std::string locale;  // the Windows path to store the file under
};

// The installer writes neither path in quotes, so the C runtime splits a
// folder with blanks: the installer's folder in the program's own name
// ("C:\Doppio  Spazio\scaricatore.exe" gives argv[0] "C:\Doppio") and the
// local path after the first blank. Both are taken from the raw command
// line `riga` instead, exactly as written, runs of blanks included: the
// program is its first part that names `eseguibile` (this program's file
// name) and is a file, as Windows itself finds it; the remote name is the
// next argument, and the local path is the rest of the line. Without a
// raw line, or with one that does not split into the end of argv (not
// this program's), argv[2..] are joined with one blank each. Empty with a
// message in `errore` when the line is not usable.
std::optional<Richiesta> LeggiArgomenti(int argc, const char* const* argv, const std::optional<std::string>& riga,
                                        const std::string& eseguibile, std::string& errore);

// The URL of a remote path on the download server, with the bytes that
// cannot stand in a URL path percent-encoded.
std::string UrlDi(const std::string& remoto);

}  // namespace scaricatore
