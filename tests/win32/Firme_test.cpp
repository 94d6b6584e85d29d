// The publisher's signature where the Windows installer checks it itself,
// on WinHTTP, the Win32 file services and libsodium built for MinGW: the
// tables of the Linux tests (tests/download/Firme_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "AiutiWin.h"
#include "app/frmPrincipale.h"
#include "platform/mdlLogInstallazione.h"
#include "support/CasiFirma.h"
#include "support/InterfacciaDiProva.h"
#include "support/LogDiProva.h"

namespace noce::prova {

namespace {

std::wstring CartellaDiQuestoProgramma() {
    wchar_t percorso[MAX_PATH];
    GetModuleFileNameW(nullptr, percorso, MAX_PATH);
    return std::filesystem::path(percorso).parent_path().wstring();
}

// The installer in a temporary folder of its own, its window loaded.
class Installatore {
public:
    Installatore() : cartella_("NOCE_CARTELLA_PROGRAMMA", t_()), eco_("NOCE_ECO_FILE", Marca()) {
        form = std::make_unique<frmPrincipale>(ui);
        form->Form_Load();
    }
    ~Installatore() { DirFiles.clear(); }
    Installatore(const Installatore&) = delete;
    Installatore& operator=(const Installatore&) = delete;

    // eco.exe, beside this program, leaves the file NOCE_ECO_FILE names.
    static std::string ProgrammaSegnante() { return LeggiFile(CartellaDiQuestoProgramma() + L"\\eco.exe"); }
    static std::string Marca() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        auto u = (std::filesystem::path(base) / (L"noce-marca-" + std::to_wstring(GetCurrentProcessId()))).u8string();
        return std::string(u.begin(), u.end());
    }

    void Scrivi(const std::string& nome, const std::string& byte) const { ScriviByte(t_.W(nome), byte); }
    bool Esiste(const std::string& nome) const { return std::filesystem::exists(t_.W(nome)); }
    std::vector<std::string> Contenuto() const {
        std::vector<std::string> nomi;
        for (const auto& e : std::filesystem::directory_iterator(t_.W())) nomi.push_back(e.path().filename().string());
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> messaggi = MessaggiLog(LeggiFile(t_.W("files\\logInstallazione.txt")));
        if (!messaggi.empty() && messaggi.front() == "Inizio procedura") messaggi.erase(messaggi.begin());
        return messaggi;
    }
    template <typename F>
    void Esegui(F f) {
        try {
            f();
        } catch (const FineProgramma&) {}
    }

private:
    CartellaTemporanea t_;
    Variabile cartella_, eco_;

public:
    InterfacciaDiProva ui;
    std::unique_ptr<frmPrincipale> form;
};

}  // namespace

TEST(Firme, TheBootstrapKeepsNothingThePublisherDidNotSign) { firme::BootstrapRifiuta<Installatore>(); }

TEST(Firme, AKeptFileIsUsedOnlyWithItsSignature) { firme::ConservatiRifiutati<Installatore>(); }

}  // namespace noce::prova
