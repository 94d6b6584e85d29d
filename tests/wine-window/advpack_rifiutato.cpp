// advpack.dll with the one function the installer calls, answering as it
// does for a person without administrator rights.
#include <windows.h>

extern "C" __declspec(dllexport) BOOL WINAPI IsNTAdmin(DWORD, DWORD*) { return FALSE; }
