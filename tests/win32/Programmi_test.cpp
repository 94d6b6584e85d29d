// The built programs as Windows shows them: the version resource Explorer
// reads (the project's one version, Italian strings) and the installer's
// icon.
#include <gtest/gtest.h>

#include "Versione.h"
#include "platform/Sistema.h"
#include "platform/win32/Unicode.h"

#include <windows.h>

#include <vector>

namespace noce::prova {

namespace {

// Reads one string from the block for language 0x0410 and code page 0x04B0 (1200), the translation
// checked below. n counts the terminating null, which n - 1 drops. A missing or empty value gives
// "<assente>", so a mismatch shows plainly in the failure.
std::string Valore(const std::vector<unsigned char>& dati, const std::wstring& nome) {
    wchar_t* v = nullptr;
    UINT n = 0;
    std::wstring chiave = L"\\StringFileInfo\\041004B0\\" + nome;
    if (!VerQueryValueW(dati.data(), chiave.c_str(), reinterpret_cast<void**>(&v), &n) || !n) return "<assente>";
    return win32::DaLarga(std::wstring(v, n - 1));
}

// The side of the icon of resource 1 loaded at `lato` pixels; 0 without one.
int LatoIcona(HMODULE m, int lato) {
    // GetIconInfo hands back bitmaps that the caller owns, so both are deleted along with the
    // icon. A monochrome icon has no colour bitmap; its mask, which is as wide as the icon, gives
    // the side instead.
    HICON icona = static_cast<HICON>(LoadImageW(m, MAKEINTRESOURCEW(1), IMAGE_ICON, lato, lato, 0));
    if (!icona) return 0;
    ICONINFO info{};
    BITMAP b{};
    GetIconInfo(icona, &info);
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof b, &b);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icona);
    return b.bmWidth;
}

}  // namespace

TEST(Programmi, EachCarriesTheProjectsVersionInItalianAndTheInstallerItsIcon) {
    struct Caso {
        const char* file;
        const char* descrizione;
        bool icona;
    };
    const Caso casi[] = {
        {"NoceInstallazione.exe", "Installazione di NOCE", true},
        {"scaricatore.exe", "Scaricatore dei file di installazione di NOCE", false},
        {"unzip.exe", "Estrattore dell'archivio di NOCE", false},
    };
    const std::string versione = std::to_string(VersioneMaggiore) + "." + std::to_string(VersioneMinore) + "." +
                                 std::to_string(VersioneRevisione);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.file);
        // The built programs lie two folders above the test program's own.
        const std::wstring file = win32::Larga(sistema::CartellaProgramma() + "\\..\\..\\" + c.file);
        DWORD inutile = 0;
        DWORD n = GetFileVersionInfoSizeW(file.c_str(), &inutile);
        ASSERT_GT(n, 0u) << "no version resource";
        std::vector<unsigned char> dati(n);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, n, dati.data()));
        VS_FIXEDFILEINFO* fissa = nullptr;
        UINT k = 0;
        ASSERT_TRUE(VerQueryValueW(dati.data(), L"\\", reinterpret_cast<void**>(&fissa), &k));
        // Both the file and the product version are packed as major.minor in the high DWORD and
        // revision.0 in the low one: for example, version 1.2.3 is MS 0x00010002 and LS
        // 0x00030000.
        for (auto [ms, ls] : {std::pair{fissa->dwFileVersionMS, fissa->dwFileVersionLS},
                              std::pair{fissa->dwProductVersionMS, fissa->dwProductVersionLS}}) {
            EXPECT_EQ(HIWORD(ms), VersioneMaggiore);
            EXPECT_EQ(LOWORD(ms), VersioneMinore);
            EXPECT_EQ(HIWORD(ls), VersioneRevisione);
            EXPECT_EQ(LOWORD(ls), 0);
        }
        DWORD* traduzione = nullptr;
        ASSERT_TRUE(
            VerQueryValueW(dati.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&traduzione), &k));
        // The low word is the language and the high word the code page, matching the block that
        // Valore reads.
        EXPECT_EQ(*traduzione, MAKELONG(0x0410, 1200)) << "Italian, Unicode";
        EXPECT_EQ(Valore(dati, L"ProductName"), "NOCE");
        EXPECT_EQ(Valore(dati, L"CompanyName"), "Fulcro");
        EXPECT_EQ(Valore(dati, L"FileDescription"), c.descrizione);
        EXPECT_EQ(Valore(dati, L"FileVersion"), versione);
        EXPECT_EQ(Valore(dati, L"ProductVersion"), versione);
        EXPECT_EQ(Valore(dati, L"OriginalFilename"), c.file);

        // Loaded only as data and resources, so none of the program's code is mapped to run.
        HMODULE m = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(m);
        // Asked for at 32 and 16 pixels, the icon must come back at that size; programs with no
        // icon resource give 0.
        EXPECT_EQ(LatoIcona(m, 32), c.icona ? 32 : 0);
        EXPECT_EQ(LatoIcona(m, 16), c.icona ? 16 : 0);
        FreeLibrary(m);
    }
}

}  // namespace noce::prova
