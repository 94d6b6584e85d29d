// The folders people keep an installer in, on Windows: the font batch and
// the downloader started from each as the installer starts them.
#include <gtest/gtest.h>

#include "AiutiWin.h"
#include "platform/mdlFont.h"
#include "platform/mdlLogInstallazione.h"
#include "platform/mdlSystemInfo.h"
#include "platform/win32/Unicode.h"
#include "support/CartelleDiProva.h"
#include "support/Firmatario.h"
#include "support/ServerGrezzo.h"

#include <windows.h>

namespace noce::prova {

namespace {

using win32::Larga;

// The registry key under HKEY_LOCAL_MACHINE where installed fonts are listed; the tests delete and
// read its "Fulcro (True Type)" value.
const wchar_t ChiaveFont[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::wstring ValoreFont() {
    wchar_t dati[64] = L"";
    // RegGetValueW takes the buffer size in bytes, so this is 128 for 64 wide characters; a longer
    // value fails and reads as empty.
    DWORD n = sizeof dati;
    // A missing value also gives the empty string, so a font left unregistered fails the
    // comparison with "fulcro.ttf".
    if (RegGetValueW(HKEY_LOCAL_MACHINE, ChiaveFont, L"Fulcro (True Type)", RRF_RT_REG_SZ, nullptr, dati, &n) !=
        ERROR_SUCCESS)
        return L"";
    return dati;
}

// The installer's folder for a case, made below the test's own folder.
std::string Cartella(const CartellaTemporanea& t, const std::string& relativo) {
    // Parents are made too, so a relative path from CartelleDiProva can nest several levels deep.
    std::filesystem::create_directories(t.W(relativo));
    return t(relativo);
}

}  // namespace

TEST(Cartelle, TheFontBatchInstallsTheFontFromAnyFolder) {
    CartellaTemporanea t;
    DirFonts = CartellaSpeciale(20);
    ASSERT_FALSE(DirFonts.empty());
    for (const auto& relativo : CartelleDiProva()) {
        SCOPED_TRACE(relativo);
        const std::string cartella = Cartella(t, relativo);
        CreateDirectoryW(Larga(cartella + "\\files").c_str(), nullptr);
        DirFiles = cartella + "\\files";
        // Each case's own font, so that one left by the case before cannot pass.
        const std::string font = "font di " + relativo;
        ScriviByte(Larga(DirFiles + "\\fulcro.ttf"), font);
        // The font and its registry value are removed first, so only this case's install can make
        // the checks pass.
        DeleteFileW(Larga(DirFonts + "\\fulcro.ttf").c_str());
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, ChiaveFont, L"Fulcro (True Type)");

        std::string origine = DirFiles, nome = "fulcro.ttf";
        InstallaFont(origine, nome);
        // The batch runs on its own, so the checks wait for it to finish.
        AttendiFineInstallaFont();
        EXPECT_TRUE(LeggiFile(Larga(DirFonts + "\\fulcro.ttf")) == font);
        EXPECT_EQ(ValoreFont(), L"fulcro.ttf");
        // An empty log means the batch wrote no record, while the next test shows that a missing
        // font does leave one.
        EXPECT_EQ(LeggiFile(Larga(DirFiles + "\\logInstallazione.txt")), "");
    }
    // The shared DirFiles is cleared so that later tests do not start with this test's folder.
    DirFiles.clear();
}

TEST(Cartelle, AFontTheBatchDidNotCopyLeavesALogRecord) {
    CartellaTemporanea t;
    DirFonts = CartellaSpeciale(20);
    DirFiles = Cartella(t, "files");
    DeleteFileW(Larga(DirFonts + "\\fulcro.ttf").c_str());
    // With no source font, the batch has nothing to copy into DirFonts.
    std::string origine = DirFiles, nome = "fulcro.ttf";  // and no font there
    InstallaFont(origine, nome);
    AttendiFineInstallaFont();
    EXPECT_NE(LeggiFile(Larga(DirFiles + "\\logInstallazione.txt"))
                  .find("|Font non installato: manca " + DirFonts + "\\fulcro.ttf\r\n"),
              std::string::npos);
    DirFiles.clear();
}

TEST(Cartelle, TheDownloaderStoresTheFileUnderThePathAsWritten) {
    // The 3000 bytes match the Content-Length of the second response.
    const std::string corpo(3000, 'd');
    const std::string scaricatore = sistema::CartellaProgramma() + "\\..\\..\\scaricatore.exe";
    ASSERT_TRUE(sistema::EsisteFile(scaricatore)) << scaricatore;
    CartellaTemporanea t;
    for (const auto& relativo : CartelleDiProva()) {
        SCOPED_TRACE(relativo);
        const std::string cartella = Cartella(t, relativo);
        ASSERT_TRUE(CopyFileW(Larga(scaricatore).c_str(), Larga(cartella + "\\scaricatore.exe").c_str(), FALSE));
        // The server answers in order: first the signature of the body for "lista.txt", then the
        // body itself.
        const std::string firma = Firma(corpo, "lista.txt");
        ServerGrezzo server(
            {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(firma.size()) + "\r\n\r\n" + firma, true},
             {"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + corpo, true}});
        // The downloader finds the server through NOCE_SERVER.
        Variabile v("NOCE_SERVER", server.Indirizzo());
        // As ScaricoLista writes it: neither path in quotes.
        auto id =
            sistema::AvviaProgramma(cartella + "\\scaricatore.exe -download/lista.txt -" + cartella + "\\lista.txt",
                                    sistema::StileFinestra::RidottaAttiva);
        // Waits up to 60000 ms for the downloader to exit.
        ASSERT_TRUE(sistema::AttendiProgramma(id, 60000));
        // On failure the downloader's own log is printed beside the marker.
        EXPECT_EQ(LeggiFile(Larga(cartella + "\\scaricoincorso.max")), "1\r\n")
            << LeggiFile(Larga(cartella + "\\LogScarico.txt"));
        // EXPECT_TRUE prints only the expression on failure, not the 3000 bytes on each side.
        EXPECT_TRUE(LeggiFile(Larga(cartella + "\\lista.txt")) == corpo);
    }
}

}  // namespace noce::prova
