// The machine as the installer asks about it: its version, the user's
// rights and the shell's special folders, read from the emulated drive.
#include <unistd.h>

#include "../Sistema.h"
#include "DriveEmulato.h"
#include "Percorsi.h"

namespace noce::sistema {

bool GetVersionExA(OSVERSIONINFOA& v) {
    if (v.dwOSVersionInfoSize != 148) return false;
    auto imp = posix::LeggiImpostazioni(posix::CartellaDriveC());
    v.dwMajorVersion = imp.maggiore;
    v.dwMinorVersion = imp.minore;
    v.dwBuildNumber = imp.build;
    v.dwPlatformId = imp.piattaforma;
    return true;
}

int IsNTAdmin(int, void*) {
    std::string d = posix::CartellaDriveC();
    if (!posix::LeggiImpostazioni(d).amministratore) return 0;
    return ::access(posix::PercorsoHost("C:\\Windows\\System32").c_str(), W_OK) == 0 ? 1 : 0;
}

std::string CartellaSpecialeSistema(std::intptr_t, int csidl) { return posix::PercorsoSpeciale(csidl); }

}  // namespace noce::sistema
