// The keyboard as the views hand it to the window, the elements screen
// readers are told of, and the layout at other densities.
#include <gtest/gtest.h>

#include "Finestra.h"
#include "app/ComportamentoFinestra.h"
#include "support/Firmatario.h"

namespace noce {
namespace {

// A timer that ignores starts and stops, so no periodic tick ever reaches the behaviour; the tests
// run ticks by hand, as with TickCiclo and tmrScorrimento_Timer.
struct TimerMuti : TimerPeriodici {
    void Avvia(Orologio, int) override {}
    void Ferma(Orologio) override {}
};

// Where the window stands when the keys come.
enum class Stato {
    Pronto,
    Rifiutato,            // no rights on NT 6: the notice with its help label
    RifiutatoSenzaAiuto,  // no rights on NT 5: the notice alone
    PrimoScatto,          // the cycle's first tick has run
};

// Stops the cycle's first tick where it lets events through: the buttons
// are hidden and the options disabled, and no download is started.
struct Fermo {};

// Each test calls Avvia for a fresh window in a given state, then drives the ComportamentoFinestra
// built over its form with keys, clicks and densities.
class Accessibilita : public ::testing::Test {
protected:
    // The behaviour goes before the window, so it never outlives the form it was built on.
    void Avvia(Stato stato) {
        c.reset();
        f.reset();  // one drive at a time: each restores the environment it found
        posix::ImpostazioniMacchina m;
        // Rifiutato takes the administrator rights away; RifiutatoSenzaAiuto also sets the major
        // version to 5.
        if (stato == Stato::Rifiutato || stato == Stato::RifiutatoSenzaAiuto) m.amministratore = false;
        if (stato == Stato::RifiutatoSenzaAiuto) m.maggiore = 5;
        f = std::make_unique<prova::Finestra>(m);
        ::testing::internal::CaptureStderr();
        // Standard error is captured around the start and thrown away, so startup output stays out
        // of the test log.
        f->Avvia();
        ::testing::internal::GetCapturedStderr();
        c = std::make_unique<ComportamentoFinestra>(form(), timer);
        // The cycle timer is enabled and the next DoEvents throws Fermo, so TickCiclo runs only up
        // to its first DoEvents; EXPECT_THROW also checks that it gets there. The hook is cleared
        // afterwards, so later events pump normally.
        if (stato == Stato::PrimoScatto) {
            form().TimerCiclo.Enabled = true;
            f->ui.suDoEvents = [] { throw Fermo{}; };
            EXPECT_THROW(form().TickCiclo(), Fermo);
            f->ui.suDoEvents = nullptr;
        }
    }
    // Valid only after Avvia has built the window.
    frmPrincipale& form() { return *f->form; }
    // Keys go in order through the behaviour, as the window would hand them over.
    void Premi(const std::vector<Tasto>& tasti) {
        for (Tasto t : tasti) c->Tastiera(t);
    }
    // The control with the focus, as assistive tools are told.
    std::string Focalizzato() {
        // The first element marked as focused gives "name(index)", such as "optVersione(0)"; a
        // control outside an array shows -1, as with "lblCliccaQui(-1)"; "none" when no element
        // has the focus.
        for (const Elemento& e : c->Elementi())
            if (e.fuoco) return e.controllo->Name + "(" + std::to_string(e.controllo->Index) + ")";
        return "none";
    }

    // Declared before f and c, so it is destroyed after both and outlives the behaviour that was
    // given it.
    TimerMuti timer;
    std::unique_ptr<prova::Finestra> f;
    std::unique_ptr<ComportamentoFinestra> c;
};

// Three empty fixtures, only to group the tests under their names.
class Tastiera : public Accessibilita {};
class LettoreSchermo : public Accessibilita {};
class Densita : public Accessibilita {};

using T = Tasto;

// The cases trace the Tab cycle optVersione, ImgTasto(0), ImgTasto(1) and back, with the option
// group as one stop; inside it each arrow moves both the focus and the choice, wrapping, so with
// two options Sinistra from BASIC lands on ESTESA.
TEST_F(Tastiera, TabAndTheArrowsMoveTheFocusAndTheChoiceOnlyOverWhatAClickReaches) {
    struct Caso {
        Stato stato;
        std::vector<Tasto> tasti;
        const char* fuoco;
        bool estesa;  // "Versione ESTESA" selected after the keys
    };
    const std::vector<Caso> casi = {
        {Stato::Pronto, {}, "optVersione(0)", false},
        {Stato::Pronto, {T::Tab}, "ImgTasto(0)", false},
        {Stato::Pronto, {T::Tab, T::Tab}, "ImgTasto(1)", false},
        {Stato::Pronto, {T::Tab, T::Tab, T::Tab}, "optVersione(0)", false},
        {Stato::Pronto, {T::TabIndietro}, "ImgTasto(1)", false},
        {Stato::Pronto, {T::TabIndietro, T::TabIndietro}, "ImgTasto(0)", false},
        {Stato::Pronto, {T::Destra}, "optVersione(1)", true},
        {Stato::Pronto, {T::Giu}, "optVersione(1)", true},
        {Stato::Pronto, {T::Sinistra}, "optVersione(1)", true},
        {Stato::Pronto, {T::Destra, T::Giu}, "optVersione(0)", false},
        {Stato::Pronto, {T::Destra, T::Su}, "optVersione(0)", false},
        // Into the group again: on its chosen option.
        {Stato::Pronto, {T::Destra, T::Tab, T::TabIndietro}, "optVersione(1)", true},
        {Stato::Pronto, {T::Destra, T::Spazio}, "optVersione(1)", true},
        // The arrows choose only in the group.
        {Stato::Pronto, {T::Tab, T::Destra, T::Sinistra}, "ImgTasto(0)", false},
        // The options lie under the notice and INSTALLA is hidden.
        {Stato::Rifiutato, {}, "lblCliccaQui(-1)", false},
        {Stato::Rifiutato, {T::Tab}, "ImgTasto(1)", false},
        {Stato::Rifiutato, {T::Tab, T::Tab}, "lblCliccaQui(-1)", false},
        {Stato::Rifiutato, {T::TabIndietro}, "ImgTasto(1)", false},
        {Stato::Rifiutato, {T::Destra, T::Giu, T::Sinistra, T::Su}, "lblCliccaQui(-1)", false},
        {Stato::RifiutatoSenzaAiuto, {}, "ImgTasto(1)", false},
        {Stato::RifiutatoSenzaAiuto, {T::Tab, T::Destra, T::TabIndietro}, "ImgTasto(1)", false},
        // Buttons hidden, options frozen: nothing takes the focus.
        {Stato::PrimoScatto, {}, "none", false},
        {Stato::PrimoScatto, {T::Tab, T::Destra, T::Giu, T::TabIndietro, T::Sinistra}, "none", false},
    };
    // Each case starts a new window, so no keys carry over; the trace names the state and the key
    // count, since many cases share a state.
    for (const Caso& k : casi) {
        SCOPED_TRACE(::testing::Message()
                     << "state " << static_cast<int>(k.stato) << ", " << k.tasti.size() << " keys");
        Avvia(k.stato);
        Premi(k.tasti);
        EXPECT_EQ(Focalizzato(), k.fuoco);
        EXPECT_EQ(form().optVersione[1].Value, k.estesa);
        // Exactly one of the two options is selected whatever the keys were.
        EXPECT_NE(form().optVersione[0].Value, form().optVersione[1].Value);
    }
}

// Fuoco is driven directly here, so the Chiamata a key produces can be compared with the one a
// click produces.
TEST_F(Tastiera, SpaceAndReturnMakeTheCallAClickOnTheFocusedControlMakes) {
    struct Caso {
        Stato stato;
        std::vector<Tasto> prima;
        Tasto tasto;
        Gestore gestore;
        std::int16_t indice;
    };
    using G = Gestore;
    const std::vector<Caso> casi = {
        {Stato::Pronto, {}, T::Spazio, G::SceltaOpzione, 0},
        {Stato::Pronto, {T::Tab}, T::Spazio, G::ImgTasto_Click, 0},
        {Stato::Pronto, {T::Tab}, T::Invio, G::ImgTasto_Click, 0},
        {Stato::Pronto, {T::TabIndietro}, T::Invio, G::ImgTasto_Click, 1},
        {Stato::Rifiutato, {}, T::Invio, G::lblCliccaQui_Click, 0},
        {Stato::Rifiutato, {T::Tab}, T::Spazio, G::ImgTasto_Click, 1},
        {Stato::RifiutatoSenzaAiuto, {}, T::Invio, G::ImgTasto_Click, 1},
        {Stato::PrimoScatto, {T::Tab}, T::Spazio, G::Nessuno, 0},
        {Stato::PrimoScatto, {T::TabIndietro}, T::Invio, G::Nessuno, 0},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(::testing::Message()
                     << "state " << static_cast<int>(k.stato) << ", handler " << static_cast<int>(k.gestore));
        Avvia(k.stato);
        Geometria geometria(form());
        Fuoco fuoco(form(), geometria);
        for (Tasto t : k.prima) fuoco.Premi(t);
        // The control focused before the key; when nothing has the focus (PrimoScatto) there is no
        // click to compare with, and only Gestore::Nessuno is checked.
        Controllo* attuale = fuoco.Attuale();
        const Chiamata chiamata = fuoco.Premi(k.tasto);
        EXPECT_EQ(chiamata.gestore, k.gestore);
        EXPECT_EQ(chiamata.Index, k.indice);
        if (!attuale) continue;
        // Exactly what a click in the middle of that control makes.
        const Rettangolo v = geometria.Visibile(*attuale);
        // The whole call must equal the one from a click at the centre of the control's visible
        // rectangle, not only its handler and index.
        EXPECT_EQ(chiamata == AlClic(form(), geometria.Bersaglio(v.x + v.w / 2, v.y + v.h / 2)), true);
    }
}

TEST_F(Tastiera, KeysRunTheHandlersInEveryStateWhereAClickWould) {
    // ESCI from the keyboard, refused: only ESCI is left to press.
    Avvia(Stato::RifiutatoSenzaAiuto);
    // With neither rights nor help the focus starts on ESCI, so Invio ends the program, seen as
    // prova::FineProgramma.
    EXPECT_THROW(c->Tastiera(T::Invio), prova::FineProgramma);
    EXPECT_EQ(f->Log(), (std::vector<std::string>{"Inizio procedura", "Premuto 'Esci'"}));

    // "Versione ESTESA" and INSTALLA from the keyboard; the downloader
    // reappears while the bootstrap starts, and keeping it avoids the request.
    Avvia(Stato::Pronto);
    // Each DoEvents writes the downloader and its signature onto the drive, so they appear while
    // the bootstrap is running.
    f->ui.suDoEvents = [this] {
        f->drive.Scrivi("Setup/scaricatore.exe", "x");
        f->drive.Scrivi("Setup/scaricatore.exe.minisig", prova::Firma("x", "scaricatore.exe"));
    };
    // The single queued answer, vbNo.
    f->ui.risposte = {vbNo};
    // Destra picks ESTESA, Tab moves to INSTALLA, Spazio clicks it.
    Premi({T::Destra, T::Tab, T::Spazio});
    f->ui.suDoEvents = nullptr;
    EXPECT_TRUE(form().optVersione[1].Value);
    // end()[-2] is the entry just before the last.
    EXPECT_EQ(f->Log().end()[-2], "Premuto 'Installa'");
    EXPECT_EQ(f->Log().back(), "Verifica firma Scaricatore");
    EXPECT_EQ(form().lblScritta[1].Caption, "Scarico lista");
    EXPECT_TRUE(form().TimerCiclo.Enabled);
    // Before the cycle's first tick the edition may still change, as by a click.
    Premi({T::Tab, T::Tab, T::Sinistra});
    EXPECT_TRUE(form().optVersione[0].Value);

    // After it, no key changes anything.
    Avvia(Stato::PrimoScatto);
    // The log before the keys: none of them may add to it, and even Invio and Spazio end nothing.
    const auto log = f->Log();
    Premi({T::Destra, T::Spazio, T::Invio, T::Tab, T::Invio, T::Tab, T::Spazio, T::Giu});
    EXPECT_TRUE(form().optVersione[0].Value);
    EXPECT_EQ(f->Log(), log);
    EXPECT_FALSE(f->ui.terminato);
}

TEST_F(Tastiera, AKeyReachesNoDisabledOption) {
    Avvia(Stato::Pronto);
    // With ESTESA disabled, every arrow stays on BASIC, the only option left to reach.
    form().optVersione[1].Enabled = false;
    Premi({T::Destra, T::Giu, T::Sinistra});
    EXPECT_TRUE(form().optVersione[0].Value);
    form().optVersione[1].Enabled = true;
    // Now BASIC is disabled but still selected, and the group's stop moves to ESTESA; Spazio
    // selects it, and Sinistra cannot go back to BASIC.
    form().optVersione[0].Enabled = false;
    EXPECT_EQ(Focalizzato(), "optVersione(1)") << "the group's stop is an option that can be reached";
    Premi({T::Spazio});
    EXPECT_TRUE(form().optVersione[1].Value);
    Premi({T::Sinistra});
    EXPECT_TRUE(form().optVersione[1].Value);
}

TEST_F(Tastiera, TheFocusMarkIsRepaintedWhereItWasAndWhereItGoes) {
    Avvia(Stato::Pronto);
    // Rectangles in pixels at 96 dpi; INSTALLA's matches the 96 row of the density test.
    const Rettangolo basic{24, 120, 137, 17}, estesa{192, 120, 169, 17};
    const Rettangolo installa{304, 160, 73, 25}, esci{384, 160, 73, 25};
    // A press and a release at one point; the release's update carries the damage.
    auto clic = [&](int x, int y) {
        c->Pressione(x, y);
        return c->Rilascio(x, y);
    };
    struct Passo {
        const char* cosa;
        std::function<Aggiornamento()> evento;
        std::vector<Rettangolo> danni;  // front first, each where it was and where it is
        const Controllo* segnato;
    };
    // (250,128) lies inside ESTESA and (60,128) inside BASIC: each click changes the choice, so
    // both options are repainted. A click before any key sets no mark; after the Tab steps the
    // mark sits on ESCI, so the second click also repaints ESCI. Invio on the option already
    // chosen changes nothing and damages nothing.
    const std::vector<Passo> passi = {
        {"a click moves no mark before a key", [&] { return clic(250, 128); }, {estesa, estesa, basic, basic}, nullptr},
        {"the first key marks the focus",
         [&] { return c->Tastiera(T::Tab); },
         {installa, installa},
         &form().ImgTasto[0]},
        {"the mark moves", [&] { return c->Tastiera(T::Tab); }, {esci, esci, installa, installa}, &form().ImgTasto[1]},
        {"a click moves it too",
         [&] { return clic(60, 128); },
         {estesa, estesa, basic, basic, esci, esci},
         &form().optVersione[0]},
        {"a key that moves nothing", [&] { return c->Tastiera(T::Invio); }, {}, &form().optVersione[0]},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.cosa);
        EXPECT_EQ(p.evento().danni, p.danni);
        EXPECT_EQ(c->SegnoFuoco(), p.segnato);
    }
}

// Elements come in a fixed order, checked one by one against the table for each state.
TEST_F(LettoreSchermo, EveryElementHasItsRoleNameAndStateAndOnlyWhatCanBeSeenIsVisible) {
    struct Atteso {
        Ruolo ruolo;
        const char* nome;
        bool visibile, selezionato, fermata, fuoco;
    };
    using R = Ruolo;
    struct Caso {
        Stato stato;
        std::vector<Atteso> elementi;
    };
    const std::vector<Caso> casi = {
        {Stato::Pronto,
         {{R::Avviso, "lblInformazioni", false, false, false, false},
          {R::Collegamento, "Clicca qui per sapere come fare.", false, false, false, false},
          {R::Testo, "Premere:", true, false, false, false},
          {R::Testo, "INSTALLA per installare NOCE,", true, false, false, false},
          {R::Testo, "ESCI per annullare l'installazione", true, false, false, false},
          {R::Opzione, "Versione BASIC", true, true, true, true},
          {R::Opzione, "Versione ESTESA", true, false, true, false},
          {R::Testo, " Windows 6.1  - NT", true, false, false, false},
          {R::Pulsante, "Installa", true, false, true, false},
          {R::Pulsante, "Esci", true, false, true, false}}},
        // What lies under the notice is not there for a reader either.
        {Stato::Rifiutato,
         {{R::Avviso, "Il programma di installazione deve essere avviato come amministratore.", true, false, false,
           false},
          {R::Collegamento, "Clicca qui per sapere come fare.", true, false, true, true},
          {R::Testo, "Premere:", false, false, false, false},
          {R::Testo, "INSTALLA per installare NOCE,", false, false, false, false},
          {R::Testo, "ESCI per annullare l'installazione", false, false, false, false},
          {R::Opzione, "Versione BASIC", false, true, false, false},
          {R::Opzione, "Versione ESTESA", false, false, false, false},
          {R::Testo, " Windows 6.1  - NT", true, false, false, false},
          {R::Pulsante, "Installa", false, false, false, false},
          {R::Pulsante, "Esci", true, false, true, false}}},
        // Disabled options are still seen, and take no focus.
        {Stato::PrimoScatto,
         {{R::Avviso, "lblInformazioni", false, false, false, false},
          {R::Collegamento, "Clicca qui per sapere come fare.", false, false, false, false},
          {R::Testo, "Premere:", true, false, false, false},
          {R::Testo, "INSTALLA per installare NOCE,", true, false, false, false},
          {R::Testo, "ESCI per annullare l'installazione", true, false, false, false},
          {R::Opzione, "Versione BASIC", true, true, false, false},
          {R::Opzione, "Versione ESTESA", true, false, false, false},
          {R::Testo, " Windows 6.1  - NT", true, false, false, false},
          {R::Pulsante, "Installa", false, false, false, false},
          {R::Pulsante, "Esci", false, false, false, false}}},
    };
    for (const Caso& k : casi) {
        Avvia(k.stato);
        const auto elementi = c->Elementi();
        ASSERT_EQ(elementi.size(), k.elementi.size());
        for (std::size_t i = 0; i < elementi.size(); ++i) {
            const Elemento& e = elementi[i];
            const Atteso& a = k.elementi[i];
            SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(k.stato) << ", " << a.nome);
            EXPECT_EQ(e.ruolo, a.ruolo);
            EXPECT_EQ(e.nome, a.nome);
            EXPECT_EQ(e.visibile, a.visibile);
            EXPECT_EQ(e.selezionato, a.selezionato);
            EXPECT_EQ(e.fermata, a.fermata);
            EXPECT_EQ(e.fuoco, a.fuoco);
            // Only the options are disabled, and only after the first tick.
            EXPECT_EQ(e.abilitato, k.stato != Stato::PrimoScatto || e.ruolo != R::Opzione);
            // A visible element has a place on the screen; a hidden one has an empty rectangle.
            EXPECT_EQ(e.posto.Vuoto(), !a.visibile);
        }
    }
}

// The steps share one window and run in order; each announcement is an element's position in the
// Elementi order (3 and 4 the second and third lines, 5 and 6 the options, 8 and 9 the buttons)
// with what changed about it.
TEST_F(LettoreSchermo, WhatChangesIsAnnouncedOnceInReadingOrderWithTheFocusLast) {
    Avvia(Stato::Pronto);
    using C = Cambio;
    struct Passo {
        const char* cosa;
        std::function<Aggiornamento()> evento;
        std::vector<Annuncio> annunci;
    };
    const std::vector<Passo> passi = {
        {"nothing", [&] { return c->Aggiorna(); }, {}},
        {"a caption",
         [&] {
             // lblScritta[1] is element 3.
             form().lblScritta[1].Caption = "Scarico lista";
             return c->Aggiorna();
         },
         {{3, C::Nome}}},
        {"told once", [&] { return c->Aggiorna(); }, {}},
        {"a line hidden",
         [&] {
             form().lblScritta[2].Visible = false;
             return c->Aggiorna();
         },
         {{4, C::Nascosto}}},
        {"hidden, renamed: nothing to tell",
         [&] {
             // A change to a hidden element is not told, and showing it again announces only
             // Mostrato, not the new name as well.
             form().lblScritta[2].Caption = "c:\\Noce";
             return c->Aggiorna();
         },
         {}},
        {"shown with its new name",
         [&] {
             form().lblScritta[2].Visible = true;
             return c->Aggiorna();
         },
         {{4, C::Mostrato}}},
        {"the focus to INSTALLA", [&] { return c->Tastiera(T::Tab); }, {{8, C::Fuoco}}},
        {"ESTESA chosen with the mouse, focus following",
         [&] {
             c->Pressione(250, 128);
             return c->Rilascio(250, 128);
         },
         {{5, C::Stato}, {6, C::Stato}, {6, C::Fuoco}}},
        {"the first tick's changes",
         [&] {
             // The buttons hidden and the options disabled, as in the first tick: the options
             // announce a state change, the buttons their hiding.
             form().ImgTasto[0].Visible = form().ImgTasto[1].Visible = false;
             form().optVersione[0].Enabled = form().optVersione[1].Enabled = false;
             return c->Aggiorna();
         },
         {{5, C::Stato}, {6, C::Stato}, {8, C::Nascosto}, {9, C::Nascosto}}},
        {"another density moves what is seen",
         [&] { return c->Densita(120); },
         {{2, C::Posto}, {3, C::Posto}, {4, C::Posto}, {5, C::Posto}, {6, C::Posto}, {7, C::Posto}}},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.cosa);
        // What the event returns is ignored; only the announcements it leaves are checked.
        p.evento();
        EXPECT_EQ(c->Annunci(), p.annunci);
    }
}

TEST_F(LettoreSchermo, TheDefaultActionRunsWhatAClickRunsWhereAClickReaches) {
    // Under the notice the action on ESTESA does nothing, and BASIC stays chosen.
    Avvia(Stato::Rifiutato);
    c->Azione(form().optVersione[1]);  // under the notice
    EXPECT_TRUE(form().optVersione[0].Value);
    Avvia(Stato::Pronto);
    c->Azione(form().optVersione[1]);
    EXPECT_TRUE(form().optVersione[1].Value);
    // The action on ESCI ends the program, as its click does.
    EXPECT_THROW(c->Azione(form().ImgTasto[1]), prova::FineProgramma);
    EXPECT_EQ(f->Log().back(), "Premuto 'Esci'");
}

TEST_F(Densita, TheWindowIsLaidOutAtTheDisplaysDensity) {
    struct Caso {
        int dpi;
        Rettangolo area, installa, barra;
        int passoStriscia;  // one tick of the strip, in pixels
    };
    // Every figure is its 96-dpi value times dpi/96 rounded to the nearest, halves up: INSTALLA's
    // width 73 at 144 dpi is 109.5, so 110, its height 25 is 37.5, so 38; the strip's tick 4
    // becomes 5, 6 and 8.
    const std::vector<Caso> casi = {
        {96, {0, 0, 463, 224}, {304, 160, 73, 25}, {0, 192, 465, 33}, 4},
        {120, {0, 0, 579, 280}, {380, 200, 91, 31}, {0, 240, 581, 41}, 5},
        {144, {0, 0, 695, 336}, {456, 240, 110, 38}, {0, 288, 698, 50}, 6},
        {192, {0, 0, 926, 448}, {608, 320, 146, 50}, {0, 384, 930, 66}, 8},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.dpi);
        Avvia(Stato::Pronto);
        // A change of density reports the whole window to be repainted.
        EXPECT_TRUE(c->Densita(k.dpi).tutto);
        EXPECT_EQ(c->Area(), k.area);
        Geometria g(form());
        // A separate Geometria at the same density measures the controls independently of the
        // behaviour.
        g.Dpi(k.dpi);
        EXPECT_EQ(g.Esterno(form().ImgTasto[0]), k.installa);
        EXPECT_EQ(g.Esterno(form().picConteiner), k.barra);
        const int prima = g.Esterno(form().picInterno).x;
        // One tick of the scrolling timer moves the inner strip by one step at this density.
        form().tmrScorrimento_Timer();
        EXPECT_EQ(g.Esterno(form().picInterno).x - prima, k.passoStriscia);
        // The mouse and the keys meet the same controls there.
        const Rettangolo& i = k.installa;
        // The centre of INSTALLA, hit-tested, is INSTALLA itself, and the first Tab marks it at
        // every density.
        EXPECT_EQ(g.Bersaglio(i.x + i.w / 2, i.y + i.h / 2), &form().ImgTasto[0]);
        c->Tastiera(T::Tab);
        EXPECT_EQ(c->SegnoFuoco(), &form().ImgTasto[0]);
    }
}

}  // namespace
}  // namespace noce
