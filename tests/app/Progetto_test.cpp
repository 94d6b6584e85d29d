// The window's design: every control in layering order, front first, with
// its container, visibility at start and caption; and the places and sizes
// checked for what would show as a fault: a control outside its container
// or out of view, two controls on top of each other.
#include <gtest/gtest.h>

#include "Finestra.h"

namespace noce {
namespace {

struct Riquadro {
    double left, top, right, bottom;
};

Riquadro Area(const Controllo& c) { return {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}; }

bool SiSovrappongono(const Riquadro& a, const Riquadro& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Nome(const Controllo& c) { return c.Name + (c.Index >= 0 ? "(" + std::to_string(c.Index) + ")" : ""); }

TEST(Progetto, EveryControlStandsAsDesigned) {
    struct Voce {
        const char* nome;
        int indice;
        const char* contenitore;
        bool visibile;
        const char* testo;
        bool inVista;  // false for the picture stores and the list kept below the client area
    };
    const std::vector<Voce> progetto = {
        {"picMano", -1, "", false, "", true},
        {"picInformazioni", -1, "", false, "", true},
        {"lblCliccaQui", -1, "picInformazioni", true, "Clicca qui per sapere come fare.", true},
        {"lblInformazioni", -1, "picInformazioni", true, "lblInformazioni", true},
        {"List2", -1, "", false, "", true},
        {"File1", -1, "", false, "", true},
        {"picVersione", -1, "", true, "", true},
        {"optVersione", 1, "picVersione", true, "Versione ESTESA", true},
        {"optVersione", 0, "picVersione", true, "Versione BASIC", true},
        {"PicImmTasto", 3, "", true, "", false},
        {"PicImmTasto", 2, "", true, "", false},
        {"PicImmTasto", 1, "", true, "", false},
        {"PicImmTasto", 0, "", true, "", false},
        {"List1", -1, "", true, "", false},
        {"picConteiner", -1, "", false, "", true},
        {"picInterno", -1, "picConteiner", true, "", true},
        {"lblSO", -1, "", true, "SO", true},
        {"lblScritta", 2, "", true, "ESCI per annullare l'installazione", true},
        {"lblScritta", 1, "", true, "INSTALLA per installare NOCE,", true},
        {"lblScritta", 0, "", true, "Premere:", true},
        {"lblSfondo", -1, "", true, "FULCRO", true},
        {"ImgTasto", 1, "", true, "", true},
        {"ImgTasto", 0, "", true, "", true},
    };
    prova::InterfacciaDiProva ui;
    frmPrincipale form(ui);
    EXPECT_EQ(form.Caption, "NOCE installazione");
    EXPECT_EQ(std::pair(form.ScaleWidth, form.ScaleHeight), std::pair(6945.0, 3360.0));
    EXPECT_EQ(std::pair(form.TimerCiclo.Interval, form.tmrScorrimento.Interval), std::pair(2000, 25));
    const Riquadro cliente{0, 0, form.ScaleWidth, form.ScaleHeight};
    const auto controlli = form.Controlli();
    ASSERT_EQ(controlli.size(), progetto.size());
    for (std::size_t i = 0; i < progetto.size(); ++i) {
        const Voce& v = progetto[i];
        const Controllo& c = *controlli[i];
        SCOPED_TRACE(Nome(c));
        EXPECT_EQ(std::pair(c.Name, c.Index), std::pair(std::string(v.nome), v.indice));
        EXPECT_EQ(c.Container ? c.Container->Name : "", v.contenitore);
        EXPECT_EQ(c.Visible, v.visibile);
        EXPECT_EQ(c.Caption, v.testo);
        EXPECT_GT(c.Width, 0);
        EXPECT_GT(c.Height, 0);
        const Riquadro a = Area(c);
        if (c.Container) {
            // Inside its container; the strip scrolls across its container
            // and fills it from top to bottom.
            const Riquadro dentro{0, 0, c.Container->Width, c.Container->Height};
            if (c.Name == "picInterno") {
                EXPECT_TRUE(a.top <= 0 && a.bottom >= dentro.bottom && a.left <= 0);
            } else {
                EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= dentro.right && a.bottom <= dentro.bottom);
            }
        } else if (v.inVista) {
            // In the client area. The bands that span it whole (the
            // backdrop, the strip's container) are cut at its edges.
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.top < cliente.bottom);
            if (a.left > 0 || a.right < cliente.right) {
                EXPECT_TRUE(a.right <= cliente.right && a.bottom <= cliente.bottom);
            }
        } else {
            EXPECT_FALSE(SiSovrappongono(a, cliente));
        }
    }
}

// What a person sees at start, and the strip's place, are never on top of
// one another, but for the lines of the instructions over the backdrop
// that carries them.
TEST(Progetto, NoTwoControlsInViewOverlap) {
    prova::InterfacciaDiProva ui;
    frmPrincipale form(ui);
    auto scritta = [](const Controllo& c) { return c.Name == "lblScritta" || c.Name == "lblSfondo"; };
    std::vector<const Controllo*> inVista;
    for (const Controllo* c : form.Controlli())
        if (!c->Container && (c->Visible || c->Name == "picConteiner") && c->Left < form.ScaleWidth &&
            c->Top < form.ScaleHeight)
            inVista.push_back(c);
    ASSERT_GE(inVista.size(), 8u);
    for (std::size_t i = 0; i < inVista.size(); ++i)
        for (std::size_t j = i + 1; j < inVista.size(); ++j) {
            const Controllo& a = *inVista[i];
            const Controllo& b = *inVista[j];
            if (scritta(a) && scritta(b)) continue;
            EXPECT_FALSE(SiSovrappongono(Area(a), Area(b))) << Nome(a) << " and " << Nome(b);
        }
}

}  // namespace
}  // namespace noce
