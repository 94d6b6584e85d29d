// advpack.dll for the refused state under Wine, whose own IsNTAdmin finds
// the Administrators group in every process: placed beside the installer
// and preferred to the built-in one (WINEDLLOVERRIDES=advpack=n,b), it
// answers as Windows does for a person without administrator rights.
#include <windows.h>

extern "C" BOOL WINAPI IsNTAdmin(DWORD, LPDWORD) { return FALSE; }
