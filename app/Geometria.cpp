// Controls to pixels, their clipping by containers, and the hit test.
#include "Geometria.h"

#include <algorithm>
#include <cmath>

#include "frmPrincipale.h"

namespace noce {

namespace {

// 1440 twips make an inch.
constexpr double TwipsPerPollice = 1440;

// The default 3D border of a picture box takes two pixels a side at the
// design's density; the flat one draws inside the box.
int Spessore(Bordo b, int dpi) { return b == Bordo::Rilievo3D ? Pixel(2 * TwipsPerPixel, dpi) : 0; }

}  // namespace

Rettangolo Intersezione(const Rettangolo& a, const Rettangolo& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // No overlap keeps the corner with a zero size, so Vuoto() is true.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Example: 1095 twips at 96 dpi is 73 pixels; at 120 dpi it is 91.25, rounded to 91.
int Pixel(double twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / TwipsPerPollice)); }

double Twips(int pixel, int dpi) { return pixel * TwipsPerPollice / dpi; }

Geometria::Geometria(frmPrincipale& form) : form_(form), controlli_(form.Controlli()) {}

Rettangolo Geometria::Area() const { return {0, 0, Pixel(form_.ScaleWidth, dpi_), Pixel(form_.ScaleHeight, dpi_)}; }

// A control's Left and Top count from its container's inside. This recursion through Esterno walks
// up the Container chain to the client area. A border thicker than half the box clamps the size to
// zero.
Rettangolo Geometria::Interno(const Controllo* contenitore) const {
    if (!contenitore) return Area();
    Rettangolo r = Esterno(*contenitore);
    int b = Spessore(contenitore->BorderStyle, dpi_);
    return {r.x + b, r.y + b, std::max(0, r.w - 2 * b), std::max(0, r.h - 2 * b)};
}

Rettangolo Geometria::Esterno(const Controllo& c) const {
    Rettangolo in = Interno(c.Container);
    return {in.x + Pixel(c.Left, dpi_), in.y + Pixel(c.Top, dpi_), Pixel(c.Width, dpi_), Pixel(c.Height, dpi_)};
}

Rettangolo Geometria::Visibile(const Controllo& c) const {
    Rettangolo r = Esterno(c);
    // Each enclosing container cuts the rectangle to its inside before the client area cuts it
    // last.
    for (const Controllo* p = c.Container; p; p = p->Container) r = Intersezione(r, Interno(p));
    return Intersezione(r, Area());
}

bool Geometria::Mostrato(const Controllo& c) const {
    for (const Controllo* p = &c; p; p = p->Container)
        if (!p->Visible) return false;
    return true;
}

std::vector<Strato> Geometria::Strati() const {
    std::vector<Strato> strati;
    Impila(nullptr, strati);
    return strati;
}

void Geometria::Impila(const Controllo* contenitore, std::vector<Strato>& strati) const {
    // controlli_ is front-first, so walking it in reverse gives back to front. Children are pushed
    // right after their picture box so they paint over it.
    for (auto it = controlli_.rbegin(); it != controlli_.rend(); ++it) {
        const Controllo& c = **it;
        if (c.Container != contenitore || !c.Visible) continue;
        Strato s{&c, Esterno(c), Visibile(c), Interno(&c)};
        // A hidden or fully clipped control is skipped together with all of its children.
        if (s.posto.Vuoto() || s.visibile.Vuoto()) continue;
        strati.push_back(s);
        if (c.Tipo == TipoControllo::CasellaImmagine) Impila(&c, strati);
    }
}

Controllo* Geometria::Bersaglio(int x, int y) const { return BersaglioIn(nullptr, x, y, true); }

bool Geometria::Raggiungibile(const Controllo& c) const { return AlCentro(c, true) == &c; }

bool Geometria::Visto(const Controllo& c) const { return AlCentro(c, false) == &c; }

Controllo* Geometria::AlCentro(const Controllo& c, bool abilitati) const {
    const Rettangolo v = Visibile(c);
    if (!Mostrato(c) || v.Vuoto()) return nullptr;
    // The middle uses integer halves: a visible part 73 wide at x = 10 is tested at x = 46.
    return BersaglioIn(nullptr, v.x + v.w / 2, v.y + v.h / 2, abilitati);
}

// `abilitati`: a disabled control hands the point to its container, as the
// mouse finds it; otherwise it keeps it, as the eye does.
Controllo* Geometria::BersaglioIn(Controllo* contenitore, int x, int y, bool abilitati) const {
    // Front-first, so the first shown control holding the point is the one in front.
    for (Controllo* c : controlli_) {
        if (c->Container != contenitore || !c->Visible || !Esterno(*c).Contiene(x, y)) continue;
        // A disabled control returns its container rather than letting controls behind it take the
        // point.
        if (abilitati && !c->Enabled) return contenitore;
        // Only picture boxes hold children. A point on the box's border, or on no child, stays
        // with the box.
        if (c->Tipo == TipoControllo::CasellaImmagine && Interno(c).Contiene(x, y))
            if (Controllo* figlio = BersaglioIn(c, x, y, abilitati)) return figlio;
        return c;
    }
    // Nothing at the point gives the container, which is nullptr at the top for the window itself.
    return contenitore;
}

}  // namespace noce
