// On Windows the host's file calls take Windows paths as they are.
#include "../PercorsiHost.h"

#include <windows.h>

#include "../Sistema.h"
#include "FileWin.h"
#include "Unicode.h"

namespace noce::sistema {

std::string PercorsoHost(const std::string& percorsoWindows) { return percorsoWindows; }

std::string PercorsoWindows(const std::string& percorsoHost) { return percorsoHost; }

std::string CartellaEseguibile() { return CartellaProgramma(); }

std::string NomeEseguibile() {
    const std::wstring file = win32::FileEseguibile();
    return win32::DaLarga(file.substr(file.find_last_of(L'\\') + 1));
}

std::optional<std::string> RigaDiComando() { return win32::DaLarga(GetCommandLineW()); }

}  // namespace noce::sistema
