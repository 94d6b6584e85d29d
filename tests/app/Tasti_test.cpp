// The buttons, their hover faces, the help link and the scrolling strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Finestra.h"
#include "HostServer.h"
#include "support/Firmatario.h"

namespace noce {
namespace {

namespace fs = std::filesystem;

class Tasti : public ::testing::Test {
protected:
    void Avvia(const posix::ImpostazioniMacchina& m = {}) {
        f.reset();  // one drive at a time: each restores the environment it found
        f = std::make_unique<prova::Finestra>(m);
        ::testing::internal::CaptureStderr();
        f->Avvia();
        ::testing::internal::GetCapturedStderr();
    }
    frmPrincipale& form() { return *f->form; }
    // A downloader, signed, that reappears in the installer folder.
    void Ricompare(const std::string& programma) {
        f->drive.Scrivi("Setup/scaricatore.exe", programma);
        f->drive.Scrivi("Setup/scaricatore.exe.minisig", prova::Firma(programma, "scaricatore.exe"));
    }
    std::unique_ptr<prova::Finestra> f;
};

// ESCI logs one line and ends through the scripted interface, which sets terminato and throws
// FineProgramma; the third case presses it right after INSTALLA, while the buttons still show.
TEST_F(Tasti, EsciLogsOnceAndEndsInEveryStateWhereItShows) {
    struct Caso {
        const char* nome;
        posix::ImpostazioniMacchina macchina;
        bool dopoInstalla;
    };
    for (const Caso& c : std::vector<Caso>{{"ready", {}, false},
                                           {"refused", {2, 6, 1, 7601, false}, false},
                                           {"before the first cycle tick", {}, true}}) {
        SCOPED_TRACE(c.nome);
        Avvia(c.macchina);
        std::vector<std::string> attesi = {"Inizio procedura"};
        if (c.dopoInstalla) {
            // The downloader reappears while the bootstrap starts; keeping
            // it avoids the request.
            f->ui.suDoEvents = [this] { Ricompare("x"); };
            // The one question asked is answered No.
            f->ui.risposte = {vbNo};
            form().ImgTasto_Click(0);
            // Cleared so the ESCI click runs no hook.
            f->ui.suDoEvents = nullptr;
            attesi.push_back("Premuto 'Installa'");
            attesi.push_back("Verifica firma Scaricatore");
        }
        attesi.push_back("Premuto 'Esci'");
        EXPECT_THROW(form().ImgTasto_Click(1), prova::FineProgramma);
        EXPECT_TRUE(f->ui.terminato);
        EXPECT_EQ(f->Log(), attesi);
    }
}

// INSTALLA removes every listed leftover except the transit archive and its signature, enables the
// cycle and the strip, and starts the bootstrap, which runs events once and then asks before
// fetching a downloader that is already present.
TEST_F(Tasti, InstallaClearsLeftoversAndFetchesTheDownloader) {
    Avvia();
    for (const char* n :
         {"LogScarico.txt", "lista.txt", "lista.txt.minisig", "Scaricatore.exe", "Scaricatore.exe.minisig", "unzip.exe",
          "unzip.exe.minisig", "Transito.zip", "Transito.zip.minisig"})
        f->drive.Scrivi(std::string("Setup/") + n, "x");
    // Sums the cycle phase after each tick forced during the event run; a nonzero total would mean
    // the cycle moved on during the bootstrap.
    int ticchiDurante = 0;
    bool scaricatoreRimosso = false;
    f->ui.suDoEvents = [&] {
        // The old downloader went with the other leftovers, its signature
        // too, before the bootstrap looked for one.
        scaricatoreRimosso =
            !f->drive.Esiste("Setup/Scaricatore.exe") && !f->drive.Esiste("Setup/Scaricatore.exe.minisig");
        // The bootstrap lets events run once: no cycle tick may start yet,
        // even though the cycle timer is already enabled.
        EXPECT_TRUE(form().TimerCiclo.Enabled);
        EXPECT_EQ(form().lblScritta[1].Caption, "Scarico componente");
        // A tick forced here must leave FaseCiclo at 0.
        form().TickCiclo();
        ticchiDurante += form().FaseCiclo;
        // The downloader reappears, so the bootstrap asks whether to fetch it again.
        Ricompare("gia' qui");
    };
    f->ui.risposte = {vbNo};
    form().ImgTasto_Click(0);

    for (const char* n : {"LogScarico.txt", "lista.txt", "lista.txt.minisig", "unzip.exe", "unzip.exe.minisig"})
        EXPECT_FALSE(f->drive.Esiste(std::string("Setup/") + n)) << n;
    EXPECT_TRUE(f->drive.Esiste("Setup/Transito.zip"));
    EXPECT_TRUE(f->drive.Esiste("Setup/Transito.zip.minisig"));
    EXPECT_TRUE(scaricatoreRimosso);
    // Answering No keeps the downloader that reappeared as it was.
    EXPECT_EQ(f->drive.Leggi("Setup/scaricatore.exe"), "gia' qui");
    ASSERT_EQ(f->ui.riquadri.size(), 1u);
    EXPECT_EQ(f->ui.riquadri[0].testo, "Scaricatore già presente, lo scarico di nuovo?");
    EXPECT_EQ(f->ui.riquadri[0].titolo, "NoceInstallazione");
    EXPECT_EQ(ticchiDurante, 0);
    EXPECT_EQ(form().FaseCiclo, 0);
    EXPECT_TRUE(form().tmrScorrimento.Enabled);
    EXPECT_TRUE(form().picConteiner.Visible);
    EXPECT_EQ(form().lblScritta[0].Caption, "Attendere...");
    EXPECT_EQ(form().lblScritta[1].Caption, "Scarico lista");
    EXPECT_FALSE(form().lblScritta[2].Visible);
    // The buttons stay until the cycle's first tick.
    EXPECT_TRUE(form().ImgTasto[0].Visible);
    EXPECT_TRUE(form().ImgTasto[1].Visible);
    EXPECT_EQ(f->Log(),
              (std::vector<std::string>{"Inizio procedura", "Premuto 'Installa'", "Verifica firma Scaricatore"}));
}

// An error that no handler catches inside Evento shows as a run-time error box with the Stop icon,
// and then the program ends.
TEST_F(Tasti, AFailureNoTrapCatchesIsReportedAndEnds) {
    Avvia({2, 6, 1, 7601, false});
    // Without a URL handler the help link cannot start; the runtime reports
    // it rather than letting it pass unseen.
    fs::remove(f->drive.Host("Windows/System32/rundll32.exe"));
    EXPECT_THROW(form().Evento([&] { form().lblCliccaQui_Click(); }), prova::FineProgramma);
    ASSERT_EQ(f->ui.riquadri.size(), 1u);
    EXPECT_EQ(f->ui.riquadri[0].testo, "Errore di run-time '53':\r\n\r\nImpossibile trovare il file");
    EXPECT_EQ(f->ui.riquadri[0].icona, Icona::Stop);
    EXPECT_EQ(f->ui.riquadri[0].titolo, "NoceInstallazione");
}

// Each step continues from the faces the previous one left. Lit faces add up as the buttons are
// hovered, and the help label keeps them; the form resets the faces but keeps the underline, while
// the edition panel, the notice and its text reset both.
TEST_F(Tasti, HoverFaces) {
    Avvia();
    auto& fm = form();
    const Immagine* normaleI = fm.PicImmTasto[0].Picture;
    const Immagine* accesaI = fm.PicImmTasto[1].Picture;
    const Immagine* normaleE = fm.PicImmTasto[2].Picture;
    const Immagine* accesaE = fm.PicImmTasto[3].Picture;
    struct Passo {
        const char* evento;
        std::function<void()> azione;
        const Immagine* installa;
        const Immagine* esci;
        bool sottolineato;
    };
    const std::vector<Passo> passi = {
        {"over INSTALLA", [&] { fm.ImgTasto_MouseMove(0); }, accesaI, normaleE, false},
        {"straight onto ESCI", [&] { fm.ImgTasto_MouseMove(1); }, accesaI, accesaE, false},
        {"over the help label", [&] { fm.lblCliccaQui_MouseMove(); }, accesaI, accesaE, true},
        {"over the window", [&] { fm.Form_MouseMove(); }, normaleI, normaleE, true},
        {"over INSTALLA again", [&] { fm.ImgTasto_MouseMove(0); }, accesaI, normaleE, true},
        {"over the edition panel", [&] { fm.picVersione_MouseMove(); }, normaleI, normaleE, false},
        {"ESCI, then the notice",
         [&] {
             fm.ImgTasto_MouseMove(1);
             fm.lblCliccaQui_MouseMove();
             fm.picInformazioni_MouseMove();
         },
         normaleI, normaleE, false},
        {"ESCI, then the notice text",
         [&] {
             fm.ImgTasto_MouseMove(1);
             fm.lblInformazioni_MouseMove();
         },
         normaleI, normaleE, false},
    };
    for (const auto& p : passi) {
        SCOPED_TRACE(p.evento);
        p.azione();
        EXPECT_EQ(fm.ImgTasto[0].Picture, p.installa);
        EXPECT_EQ(fm.ImgTasto[1].Picture, p.esci);
        EXPECT_EQ(fm.lblCliccaQui.Font.Underline, p.sottolineato);
    }
    // The label's pointer is the custom one, taken from the hand picture.
    EXPECT_EQ(fm.lblCliccaQui.MousePointer, Puntatore::Personalizzato);
    EXPECT_EQ(fm.lblCliccaQui.MouseIcon, fm.picMano.Picture);
}

// The script sleeps one second before writing its arguments, so a return within 800 ms shows the
// click did not wait; the loop then gives it up to five seconds to write them.
TEST_F(Tasti, HelpLinkStartsTheUrlHandlerWithoutWaiting) {
    Avvia({2, 6, 1, 7601, false});
    // A URL handler in the installer's folder is found before the system's.
    std::string registro = f->drive.Host("Setup/rundll32.args");
    // The script writes each argument on its own line into the host file.
    f->drive.Scrivi("Setup/rundll32.exe", "#!/bin/sh\nsleep 1\nprintf '%s\\n' \"$@\" > '" + registro + "'\n");
    auto prima = std::chrono::steady_clock::now();
    form().lblCliccaQui_Click();
    EXPECT_LT(std::chrono::steady_clock::now() - prima, std::chrono::milliseconds(800));
    for (int i = 0; i < 100 && !f->drive.Esiste("Setup/rundll32.args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The handler receives the url.dll entry point and the help page on HostServer as two
    // arguments.
    EXPECT_EQ(f->drive.Leggi("Setup/rundll32.args"),
              std::string("url.dll,FileProtocolHandler\nhttp://") + HostServer +
                  "/guida-in-linea/video/win7_installazione_amministratore.php\n");
}

// Each tick adds 60 units, four pixels at 15 units each. A result of exactly 0 is kept, and any
// result past 0, such as from 0 or from −15, sends the strip back to its start.
TEST_F(Tasti, StripMovesFourPixelsAndWrapsOnlyPastZero) {
    Avvia();
    auto& fm = form();
    const double inizio = 6975 - 1386 * 15;
    struct Caso {
        double prima, dopo;
    };
    const std::vector<Caso> casi = {
        {inizio, inizio + 60},
        {-60, 0},     // exactly 0 stays for that tick
        {0, inizio},  // past 0 it is back at the start within the same tick
        {-15, inizio},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.prima);
        fm.picInterno.Left = c.prima;
        fm.tmrScorrimento_Timer();
        EXPECT_EQ(fm.picInterno.Left, c.dopo);
    }
    // One cycle is 231 ticks, and the strip always covers the whole bar.
    fm.picInterno.Left = inizio;
    // From −13815 the strip reaches −15 after 230 ticks, and the 231st would pass 0, so it wraps;
    // that makes a cycle of 231 ticks.
    for (int i = 1; i <= 231; ++i) {
        fm.tmrScorrimento_Timer();
        ASSERT_LE(fm.picInterno.Left, 0);
        ASSERT_GE(fm.picInterno.Left + fm.picInterno.Width, fm.picConteiner.Width);
        if (i < 231) {
            ASSERT_EQ(fm.picInterno.Left, inizio + 60.0 * i);
        }
    }
    EXPECT_EQ(fm.picInterno.Left, inizio);
}

// A second INSTALLA, answered No again, neither moves the running strip nor advances the cycle.
TEST_F(Tasti, SecondInstallaLeavesTheRunningStripWhereItIs) {
    Avvia();
    f->ui.suDoEvents = [this] { Ricompare("x"); };
    f->ui.risposte = {vbNo, vbNo};
    form().ImgTasto_Click(0);
    form().picInterno.Left = -600;
    form().ImgTasto_Click(0);
    EXPECT_EQ(form().picInterno.Left, -600);
    EXPECT_EQ(form().FaseCiclo, 0);
}

// The outer tick runs events once, and a scroll tick arriving inside it does nothing, so the strip
// moves by 60 only once.
TEST_F(Tasti, ScrollTicksNeverOverlap) {
    Avvia();
    form().tmrScorrimento.Enabled = true;
    int annidati = 0;
    f->ui.suDoEvents = [&] {
        ++annidati;
        form().TickScorrimento();  // a tick arriving while one runs
    };
    double prima = form().picInterno.Left;
    form().TickScorrimento();
    EXPECT_EQ(annidati, 1);
    EXPECT_EQ(form().picInterno.Left, prima + 60);
}

}  // namespace
}  // namespace noce
