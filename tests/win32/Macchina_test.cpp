// The machine as the installer sees it on Windows: the special folders, the
// version line and the rights, each checked against what the system says
// through another door.
#include <gtest/gtest.h>

#include "AiutiWin.h"
#include "platform/Sistema.h"
#include "platform/mdlLogInstallazione.h"
#include "platform/mdlSystemInfo.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

namespace noce::prova {

namespace {

// Returns the variable's value, or an empty string when it is unset or does not fit. On a short
// buffer GetEnvironmentVariableA returns the size it needs, terminator included, so any n of
// MAX_PATH or more is refused.
std::string Ambiente(const char* nome) {
    char buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(nome, buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf, n) : "";
}

// Windows compares paths without regard to case, so both sides of a path check are lowered first.
// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Minuscolo(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Puts `nuova` where this program calls `funzione` of `dll`, in its own
// import table; returns what was there.
void* SostituisciImportazione(const char* dll, const char* funzione, void* nuova) {
    // Only the main executable's import table is walked, so calls made from inside DLLs keep their
    // original target.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& tabella = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The descriptor list ends with an entry whose Name is zero. Each descriptor names one DLL,
    // matched here without regard to case.
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + tabella.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0) continue;
        // OriginalFirstThunk holds the names and FirstThunk the bound addresses, entry for entry,
        // so the two are advanced together.
        auto* nomi = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* indirizzi = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; nomi->u1.AddressOfData; ++nomi, ++indirizzi) {
            // Imports by ordinal carry no name to compare, so they are passed over.
            if (IMAGE_SNAP_BY_ORDINAL(nomi->u1.Ordinal)) continue;
            auto* nome = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + nomi->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(nome->Name), funzione) != 0) continue;
            DWORD prima;
            // The address table may sit in read-only memory, so the page is made writable for this
            // one pointer and its old protection is put back after.
            VirtualProtect(&indirizzi->u1.Function, sizeof(void*), PAGE_READWRITE, &prima);
            void* vecchia = reinterpret_cast<void*>(indirizzi->u1.Function);
            indirizzi->u1.Function = reinterpret_cast<ULONG_PTR>(nuova);
            VirtualProtect(&indirizzi->u1.Function, sizeof(void*), prima, &prima);
            return vecchia;
        }
    }
    // Also reached when the DLL is not imported, or imports the function only by ordinal; the
    // caller treats null as nothing patched.
    return nullptr;
}

using Posizione = HRESULT(WINAPI*)(HWND, int, PIDLIST_ABSOLUTE*);
Posizione posizioneVera = nullptr;
HWND proprietarioVisto = nullptr;
// Records the owner window it is called with, then forwards every argument to the saved original,
// so the real folder is still returned.
HRESULT WINAPI PosizioneOsservata(HWND proprietario, int csidl, PIDLIST_ABSOLUTE* lista) {
    proprietarioVisto = proprietario;
    return posizioneVera(proprietario, csidl, lista);
}

}  // namespace

// Hooks the shell call, sets the main window handle and asks for folder 20, the fonts folder in
// the next test's table. It restores both the handle and the import before checking, so later
// tests see the real function.
TEST(CartelleSpeciali, TheLookupIsOwnedByTheMainWindow) {
    // No display here for a window of its own: a handle the shell only
    // passes on will do.
    HWND finestra = reinterpret_cast<HWND>(0x1234);
    posizioneVera = reinterpret_cast<Posizione>(SostituisciImportazione("shell32.dll", "SHGetSpecialFolderLocation",
                                                                        reinterpret_cast<void*>(&PosizioneOsservata)));
    ASSERT_TRUE(posizioneVera) << "the platform calls SHGetSpecialFolderLocation through the import table";
    hWndPrincipale = reinterpret_cast<std::intptr_t>(finestra);
    const std::string fonts = CartellaSpeciale(20);
    // Cleared before the hook is removed, so no other lookup is made with the made-up handle.
    hWndPrincipale = 0;
    SostituisciImportazione("shell32.dll", "SHGetSpecialFolderLocation", reinterpret_cast<void*>(posizioneVera));
    EXPECT_EQ(proprietarioVisto, finestra);
    EXPECT_FALSE(fonts.empty());
}

// The log line's date and time separators must follow the user's locale. With the clock fixed at
// 2024-12-08 9:05:07, "-" and "." give "08-12-2024|09.5.07|x", and "/" and ":" give
// "08/12/2024|09:5:07|x", each followed by two CRLF pairs.
TEST(Macchina, TheLogsSeparatorsAreTheUsersOwn) {
    struct Caso {
        const wchar_t *data, *ora;
        const char* atteso;
    };
    const Caso casi[] = {
        {L"-", L".", "08-12-2024|09.5.07|x\r\n\r\n"},
        {L"/", L":", "08/12/2024|09:5:07|x\r\n\r\n"},
    };
    CartellaTemporanea t;
    // ScriviLog writes logInstallazione.txt into DirFiles, here a temporary folder.
    DirFiles = t();
    sistema::ImpostaOrologio([] { return sistema::DataOra{2024, 12, 8, 9, 5, 7}; });
    for (const auto& c : casi) {
        SCOPED_TRACE(c.atteso);
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, c.data));
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, c.ora));
        sistema::LasciaAccodato();
        // Removed before each case, so the file read back holds only this case's line.
        DeleteFileW(t.W("logInstallazione.txt").c_str());
        ScriviLog("x");
        EXPECT_EQ(LeggiFile(t.W("logInstallazione.txt")), c.atteso);
    }
    // Both are reset, so tests run after this one see the real clock and no log folder.
    sistema::ImpostaOrologio({});
    DirFiles.clear();
}

TEST(CartelleSpeciali, EachFolderTheInstallerNamesIsTheSystemsOwn) {
    // A 32-bit program on 64-bit Windows gets the 32-bit program files and
    // the system folder its own regsvr32 lies in.
    struct Caso {
        int csidl;
        std::string atteso;
    };
    const Caso casi[] = {
        {16, Ambiente("USERPROFILE") + "\\Desktop"},
        {38, Ambiente("ProgramFiles")},
        {37, Ambiente("SystemRoot") + "\\system32"},
        {25, Ambiente("PUBLIC") + "\\Desktop"},
        {22, Ambiente("ProgramData") + "\\Microsoft\\Windows\\Start Menu"},
        {23, Ambiente("ProgramData") + "\\Microsoft\\Windows\\Start Menu\\Programs"},
        {20, Ambiente("SystemRoot") + "\\Fonts"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE("CSIDL " + std::to_string(c.csidl));
        std::string p = CartellaSpeciale(c.csidl);
        // Compared lowercased, since the shell and the environment may differ in case alone.
        EXPECT_EQ(Minuscolo(p), Minuscolo(c.atteso));
        // The path must also exist on disk, not just match the expected text.
        EXPECT_TRUE(sistema::EsisteCartella(p)) << p;
    }
    // A number the shell does not know, and a folder with no file-system
    // path (My Computer), give nothing.
    EXPECT_EQ(CartellaSpeciale(0x7F7F), "");
    EXPECT_EQ(CartellaSpeciale(17), "");
}

TEST(Macchina, TheVersionLineTellsTheTruthAndTheRightsAreTheTokens) {
    // RtlGetVersion never pretends; GetVersionExA does unless the manifest
    // names the system, and reports 6.2 on Windows 8 and later.
    OSVERSIONINFOW vero{};
    vero.dwOSVersionInfoSize = sizeof vero;
    using Rtl = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto rtl =
        reinterpret_cast<Rtl>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    ASSERT_TRUE(rtl);
    ASSERT_EQ(rtl(&vero), 0);

    sistema::OSVERSIONINFOA v;
    v.dwOSVersionInfoSize = 148;
    // 148 is the size of OSVERSIONINFOA: five DWORDs and a 128-byte string.
    ASSERT_TRUE(sistema::GetVersionExA(v));
    EXPECT_EQ(v.dwMajorVersion, vero.dwMajorVersion);
    EXPECT_EQ(v.dwMinorVersion, vero.dwMinorVersion);
    EXPECT_EQ(v.dwBuildNumber, vero.dwBuildNumber);
    // 2 is VER_PLATFORM_WIN32_NT.
    EXPECT_EQ(v.dwPlatformId, 2u);
    sistema::OSVERSIONINFOA sbagliata;
    // 156 is the size of the Ex form of the structure, which this wrapper must refuse.
    sbagliata.dwOSVersionInfoSize = 156;
    EXPECT_FALSE(sistema::GetVersionExA(sbagliata));

    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID amministratori = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                         &amministratori));
    BOOL membro = FALSE;
    // With a null token, CheckTokenMembership checks the calling thread's effective token, so an
    // administrator whose group is deny-only under UAC does not count as a member.
    CheckTokenMembership(nullptr, amministratori, &membro);
    FreeSid(amministratori);
    // Both sides are reduced to bool, since a true result may be any nonzero value.
    EXPECT_EQ(sistema::IsNTAdmin(0, nullptr) != 0, membro != FALSE);
}

}  // namespace noce::prova
