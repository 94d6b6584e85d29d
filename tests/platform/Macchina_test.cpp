// A fresh drive is laid out as a Windows machine; its version and rights.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Sistema.h"
#include "platform/mdlLogInstallazione.h"
#include "platform/mdlSystemInfo.h"
#include "platform/posix/DriveEmulato.h"
#include "support/DriveDiProva.h"

namespace noce {
namespace {

namespace fs = std::filesystem;

// Each number must map to a folder that exists on the host drive. It is returned as a C: path with
// backslashes in place of the slashes.
TEST(Macchina, AFreshDriveHasTheSpecialFoldersInOrder) {
    prova::DriveDiProva drive;
    std::string utente = posix::NomeUtente();
    const std::vector<std::pair<int, std::string>> cartelle = {
        {16, "Users/" + utente + "/Desktop"},
        {38, "Program Files"},
        {37, "Windows/System32"},
        {25, "Users/Public/Desktop"},
        {22, "ProgramData/Microsoft/Windows/Start Menu"},
        {23, "ProgramData/Microsoft/Windows/Start Menu/Programs"},
        {20, "Windows/Fonts"},
    };
    for (const auto& [csidl, relativo] : cartelle) {
        SCOPED_TRACE(csidl);
        EXPECT_TRUE(fs::is_directory(drive.Host(relativo)));
        std::string atteso = "C:\\" + relativo;
        for (auto& ch : atteso)
            if (ch == '/') ch = '\\';
        EXPECT_EQ(CartellaSpeciale(csidl), atteso);
    }
    EXPECT_EQ(CartellaSpeciale(0x2A), "");  // a folder this machine does not know
    // A fresh drive also carries its registry file.
    EXPECT_TRUE(fs::exists(posix::FileRegistro(drive.Radice())));

    // With DirFiles empty, LeggiCartelle's log records reach standard error, where they are
    // captured and split.
    DirFiles.clear();
    ::testing::internal::CaptureStderr();
    LeggiCartelle();
    std::string records = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> messaggi;
    // Records end at CR LF CR LF. The message is whatever follows the second '|', so
    // "08/12/2026|08:0:00|SysDir:X" yields "SysDir:X".
    for (std::size_t inizio = 0, fine; (fine = records.find("\r\n\r\n", inizio)) != std::string::npos;
         inizio = fine + 4) {
        std::string record = records.substr(inizio, fine - inizio);
        messaggi.push_back(record.substr(record.find('|', record.find('|') + 1) + 1));
    }
    // One record per folder, in the table's order, then "Nocedir:c:" in lowercase.
    EXPECT_EQ(messaggi,
              (std::vector<std::string>{"UserDesktopDir:C:\\Users\\" + utente + "\\Desktop", "PrgDir:C:\\Program Files",
                                        "SysDir:C:\\Windows\\System32", "DeskDir:C:\\Users\\Public\\Desktop",
                                        "MnuAvvioDir:C:\\ProgramData\\Microsoft\\Windows\\Start Menu",
                                        "MnuAvvioPrgDir:C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                                        "DirFonts:C:\\Windows\\Fonts", "Nocedir:c:"}));
    EXPECT_EQ(SysDir, "C:\\Windows\\System32");
}

TEST(Macchina, VersionAndRightsComeFromTheDrive) {
    prova::DriveDiProva drive;
    sistema::OSVERSIONINFOA v;
    // The call fails until the structure's size field is set; 148 is accepted.
    EXPECT_FALSE(sistema::GetVersionExA(v));  // the size must be announced
    v.dwOSVersionInfoSize = 148;
    ASSERT_TRUE(sistema::GetVersionExA(v));
    // The default drive reports platform 2 and version 6.1, with administrator rights.
    EXPECT_EQ(v.dwPlatformId, 2u);
    EXPECT_EQ(v.dwMajorVersion, 6u);
    EXPECT_EQ(v.dwMinorVersion, 1u);
    EXPECT_NE(sistema::IsNTAdmin(0, nullptr), 0);

    // The values set platform 1, version 4.10 and no rights; the fourth value is not checked here.
    drive.Imposta({1, 4, 10, 2222, false});
    ASSERT_TRUE(sistema::GetVersionExA(v));
    EXPECT_EQ(v.dwPlatformId, 1u);
    EXPECT_EQ(v.dwMajorVersion, 4u);
    EXPECT_EQ(v.dwMinorVersion, 10u);
    EXPECT_EQ(sistema::IsNTAdmin(0, nullptr), 0);
    // Without the rights the system folder cannot be changed, root or not.
    try {
        sistema::ScriviTesto("C:\\Windows\\System32\\prova.dll", "x");
        FAIL() << "written without rights";
    } catch (const ErroreRuntime& e) {
        EXPECT_EQ(e.Numero(), err::AutorizzazioneNegata);
    }
    // The failed write leaves no file behind on the drive.
    EXPECT_FALSE(drive.Esiste("Windows/System32/prova.dll"));
}

}  // namespace
}  // namespace noce
