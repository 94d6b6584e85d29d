// Painting frmPrincipale and translating FLTK's mouse events.
#include "FinestraPrincipale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include "Disegno.h"

namespace noce::fltk {

namespace {

// The round mark of an option button and the space between it and the caption.
constexpr int LatoTondo = 13, SpazioTondo = 4;

// The round mark, drawn smooth once.
Fl_RGB_Image& Tondo(bool selezionato, bool abilitato) {
    constexpr int L = LatoTondo;
    // Static buffers, because each image draws from its buffer; there is one slot for each of the
    // four combinations of selected and enabled.
    static std::array<std::array<unsigned char, L * L * 4>, 4> dati;
    static std::array<Fl_RGB_Image*, 4> immagini{};
    // Slot index: unselected and disabled 0, selected and disabled 1, unselected and enabled 2,
    // selected and enabled 3.
    int k = (selezionato ? 1 : 0) + (abilitato ? 2 : 0);
    if (immagini[k]) return *immagini[k];
    const Colore anello = abilitato ? Colore{112, 120, 136} : Colore{188, 188, 188};
    const Colore dentro = abilitato ? Colore{250, 250, 250} : Colore{244, 244, 244};
    const Colore punto = abilitato ? Colore{24, 72, 140} : Colore{160, 160, 160};
    // A radius of 6.5 fills the 13-pixel square: farther than 5.5 from the centre is the ring,
    // nearer than 2.8 is the dot when selected, and the rest is the inside colour.
    DipingiDisco(dati[k].data(), L, 6.5, [&](double, double, double d) {
        return d > 5.5 ? anello : (selezionato && d < 2.8 ? punto : dentro);
    });
    // Made on the first request for this state and kept; later calls return it at once.
    immagini[k] = new Fl_RGB_Image(dati[k].data(), L, L, 4);
    return *immagini[k];
}

constexpr Colore TestoDisabilitato{141, 141, 141};

void Riempi(const Rettangolo& r, Colore c) {
    fl_color(ColoreFl(c));
    fl_rectf(r.x, r.y, r.w, r.h);
}

}  // namespace

// The window takes its size from ComportamentoFinestra's client area and its title from the form's
// caption at the moment it is built.
FinestraPrincipale::FinestraPrincipale(frmPrincipale& form, ComportamentoFinestra& comportamento)
    : Fl_Double_Window(comportamento.Area().w, comportamento.Area().h), form_(form), comportamento_(comportamento) {
    // Closes the group the window's constructor opened, so widgets created later are not added to
    // this window.
    end();
    // A fixed single border: the size cannot change.
    size_range(w(), h(), w(), h());
    copy_label(form_.Caption.c_str());
}

// The parts are independent: a new caption relabels the window, a changed background redraws all
// of it, and each damaged rectangle is added to the region that draw next repaints.
void FinestraPrincipale::Ridipingi(const Aggiornamento& a) {
    if (a.titolo) copy_label(a.titolo->c_str());
    if (a.tutto) redraw();
    for (const Rettangolo& r : a.danni) damage(FL_DAMAGE_USER1, r.x, r.y, r.w, r.h);
}

// ---- Painting -------------------------------------------------------------------

void FinestraPrincipale::draw() {
    // Filling the whole window is cheap on a partial repaint, because drawing is clipped to the
    // damaged region.
    Riempi({0, 0, w(), h()}, form_.BackColor);
    for (const Strato& s : comportamento_.Strati()) {
        const Rettangolo& v = s.visibile;
        // Layers wholly outside the current clip are skipped; the others are cut to their visible
        // rectangle, so a control under a frame shows only its visible part.
        if (!fl_not_clipped(v.x, v.y, v.w, v.h)) continue;
        fl_push_clip(v.x, v.y, v.w, v.h);
        DisegnaStrato(s);
        // The focus mark is drawn inside the same clip, right after its control's layer, so a
        // later layer drawn over that place covers it.
        if (s.controllo == comportamento_.SegnoFuoco()) DisegnaFuoco(s);
        fl_pop_clip();
    }
}

// Dispatches on the control's kind; an image control without a Picture leaves only what lies below
// it.
void FinestraPrincipale::DisegnaStrato(const Strato& s) {
    const Controllo& c = *s.controllo;
    switch (c.Tipo) {
    case TipoControllo::Etichetta:
        DisegnaEtichetta(s);
        break;
    case TipoControllo::CasellaImmagine:
        DisegnaCasella(s);
        break;
    case TipoControllo::Immagine:
        // At its natural size from the layer's outer top-left corner.
        if (c.Picture) Decodifica(*c.Picture).draw(s.posto.x, s.posto.y);
        break;
    case TipoControllo::Opzione:
        DisegnaOpzione(s);
        break;
    case TipoControllo::Elenco:
    case TipoControllo::ElencoFile:
        DisegnaElenco(s);
        break;
    }
}

// A transparent label draws only its text over what lies below it; a disabled label's text takes
// the fixed grey, not its ForeColor.
void FinestraPrincipale::DisegnaEtichetta(const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    if (!c.Trasparente) Riempi(r, c.BackColor);
    ScegliCarattere(c.Font);
    fl_color(ColoreFl(c.Enabled ? c.ForeColor : TestoDisabilitato));
    // Righe breaks the caption with LarghezzaFl in the font chosen just above, so the wrapping
    // matches the drawn widths.
    DisegnaRighe(ComportamentoFinestra::Righe(s, LarghezzaFl), r.x, r.y, r.w, c.Alignment, c.Font.Underline);
}

void FinestraPrincipale::DisegnaCasella(const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    Riempi(r, c.BackColor);
    // Two dark lines on the top and left and two light ones on the bottom and right, each inner
    // line one pixel inside the outer.
    if (c.BorderStyle == Bordo::Rilievo3D) {
        // Sunken, as Windows draws a picture box's default border.
        fl_color(fl_rgb_color(160, 160, 160));
        fl_xyline(r.x, r.y, r.x + r.w - 1);
        fl_yxline(r.x, r.y, r.y + r.h - 1);
        fl_color(fl_rgb_color(105, 105, 105));
        fl_xyline(r.x + 1, r.y + 1, r.x + r.w - 2);
        fl_yxline(r.x + 1, r.y + 1, r.y + r.h - 2);
        fl_color(FL_WHITE);
        fl_xyline(r.x, r.y + r.h - 1, r.x + r.w - 1);
        fl_yxline(r.x + r.w - 1, r.y, r.y + r.h - 1);
        fl_color(fl_rgb_color(227, 227, 227));
        fl_xyline(r.x + 1, r.y + r.h - 2, r.x + r.w - 2);
        fl_yxline(r.x + r.w - 2, r.y + 1, r.y + r.h - 2);
    }
    // At its natural size from the top-left corner, never stretched.
    if (!c.Picture) return;
    // Cut to the inner rectangle, so a picture larger than the box never paints over its border.
    fl_push_clip(s.interno.x, s.interno.y, s.interno.w, s.interno.h);
    Decodifica(*c.Picture).draw(s.interno.x, s.interno.y);
    fl_pop_clip();
}

// The round mark is at the left, centred vertically; the caption, on a single line and also
// centred vertically, starts 13 + 4 = 17 pixels to its right.
void FinestraPrincipale::DisegnaOpzione(const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    Riempi(r, c.BackColor);
    Fl_RGB_Image& tondo = Tondo(c.Value, c.Enabled);
    tondo.draw(r.x, r.y + (r.h - tondo.h()) / 2);
    ScegliCarattere(c.Font);
    fl_color(ColoreFl(c.Enabled ? c.ForeColor : TestoDisabilitato));
    int x = r.x + LatoTondo + SpazioTondo;
    int y = r.y + (r.h - fl_height()) / 2;
    DisegnaRighe({c.Caption}, x, y, r.w - (x - r.x), Allineamento::Sinistra, c.Font.Underline);
}

// Any list is drawn on white with a one-pixel frame, its items inset 2 pixels from the left and 1
// pixel from the top, one per line.
void FinestraPrincipale::DisegnaElenco(const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    Riempi(r, Bianco);
    fl_color(fl_rgb_color(130, 135, 144));
    fl_rect(r.x, r.y, r.w, r.h);
    ScegliCarattere(c.Font);
    fl_color(ColoreFl(c.ForeColor));
    DisegnaRighe(c.Elementi, r.x + 2, r.y + 1, r.w - 4, Allineamento::Sinistra, false);
}

// The dotted mark as Windows draws it: around the text of an option or a
// label, inside the frame of an image button.
void FinestraPrincipale::DisegnaFuoco(const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    // The default mark, 3 pixels inside the control's edge, is kept for every kind other than
    // option and label.
    Rettangolo m{r.x + 3, r.y + 3, r.w - 6, r.h - 6};
    if (c.Tipo == TipoControllo::Opzione || c.Tipo == TipoControllo::Etichetta) {
        const bool opzione = c.Tipo == TipoControllo::Opzione;
        ScegliCarattere(c.Font);
        const auto righe = opzione ? std::vector<std::string>{c.Caption} : ComportamentoFinestra::Righe(s, LarghezzaFl);
        int largo = 0;
        // The mark is as wide as the widest line, rounded as DisegnaRighe rounds, plus one pixel
        // on each side, and as tall as one font height for each line.
        for (const std::string& riga : righe) largo = std::max(largo, static_cast<int>(std::lround(LarghezzaFl(riga))));
        int x = opzione ? r.x + LatoTondo + SpazioTondo : r.x;
        if (c.Alignment == Allineamento::Centro) x = r.x + (r.w - largo) / 2;
        const int y = opzione ? r.y + (r.h - fl_height()) / 2 : r.y;
        m = {x - 1, y, largo + 2, fl_height() * static_cast<int>(righe.size())};
    }
    fl_color(FL_BLACK);
    fl_line_style(FL_DOT);
    fl_rect(m.x, m.y, m.w, m.h);
    // Restores the solid line style so that later drawing is not dotted.
    fl_line_style(0);
}

// ---- The mouse and the keyboard ---------------------------------------------------

void FinestraPrincipale::MostraCursore(const Cursore& c) {
    // The shape is set only when it changes, so moves within one control do not set the cursor
    // again on each event.
    if (c == cursore_) return;
    cursore_ = c;
    // Without a picture the default arrow; otherwise the decoded picture with its hot spot at c.x,
    // c.y.
    if (!c.immagine) cursor(FL_CURSOR_DEFAULT);
    else cursor(&Decodifica(*c.immagine), c.x, c.y);
}

int FinestraPrincipale::handle(int evento) {
    const int x = Fl::event_x(), y = Fl::event_y();
    switch (evento) {
    case FL_ENTER:
    case FL_MOVE:
        // Entering and moving run the move handlers and repaint what changed; after that, the
        // pointer shape is asked for at the new place.
        Ridipingi(comportamento_.Movimento(x, y));
        MostraCursore(comportamento_.CursoreIn(x, y));
        return 1;
    case FL_DRAG:
        // While dragging, moves still reach the handlers, but the pointer shape is left as it was.
        Ridipingi(comportamento_.Movimento(x, y));
        return 1;
    case FL_LEAVE:
        // The empty Cursore also clears cursore_, so the next entry sets its shape again even if
        // it is the same one.
        MostraCursore({});
        return 1;
    case FL_PUSH:
        // Other buttons are consumed and ignored; the press brings nothing to the screen here, and
        // the release's update is what repaints.
        if (Fl::event_button() == FL_LEFT_MOUSE) comportamento_.Pressione(x, y);
        return 1;
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE) Ridipingi(comportamento_.Rilascio(x, y));
        return 1;
    // The window has no widgets: it takes the keyboard itself, as the
    // focus or, without one, as a shortcut. A release that went to another
    // window (a box opened by the press) is not waited for.
    case FL_FOCUS:
    case FL_UNFOCUS:
        // Forgetting the held keys lets a key whose release went elsewhere count again at its next
        // press.
        premuti_.clear();
        return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT:
        // Keys that are not the window's go on to the base class's handling.
        if (Tastiera()) return 1;
        return Fl_Double_Window::handle(evento);
    case FL_KEYUP:
        // Removing the key lets its next press reach Tastiera as a new press.
        premuti_.erase(Fl::event_key());
        return Fl_Double_Window::handle(evento);
    default:
        return Fl_Double_Window::handle(evento);
    }
}

// A key with no Tasto returns 0 at once, without entering the held set.
int FinestraPrincipale::Tastiera() {
    const int k = Fl::event_key();
    Tasto t;
    switch (k) {
    case FL_Tab:
    case 0xfe20:  // ISO_Left_Tab: Shift+Tab on X
        // Shift+Tab arrives either as Tab with Shift down or as its own key, and both of them move
        // backwards.
        t = Fl::event_state(FL_SHIFT) || k != FL_Tab ? Tasto::TabIndietro : Tasto::Tab;
        break;
    case FL_Left:
        t = Tasto::Sinistra;
        break;
    case FL_Right:
        t = Tasto::Destra;
        break;
    case FL_Up:
        t = Tasto::Su;
        break;
    case FL_Down:
        t = Tasto::Giu;
        break;
    case ' ':
        t = Tasto::Spazio;
        break;
    case FL_Enter:
    case FL_KP_Enter:
        t = Tasto::Invio;
        break;
    default:
        return 0;
    }
    // insert succeeds only for a key not already down, so the repeats of a held key are taken as
    // handled but not passed on.
    if (premuti_.insert(k).second) Ridipingi(comportamento_.Tastiera(t));
    return 1;
}

}  // namespace noce::fltk
