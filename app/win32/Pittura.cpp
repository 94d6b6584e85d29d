// Each kind of control as Windows draws it.
#include "Pittura.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "Caratteri.h"
#include "Decodifica.h"
#include "Densita.h"
#include "platform/win32/Unicode.h"

namespace noce::win32 {

namespace {

// The option mark's side, as the system draws it at 96 dots per inch, the
// space between the mark and its caption, and how far inside an image
// button its focus mark lies.
constexpr int LatoSegno = 13, SpazioSegno = 4, RientroFuoco = 3;

// Where the painting goes: the buffer, the window whose theme draws the
// marks, and the density everything is drawn at.
struct Tela {
    HDC dc;
    HWND finestra;
    int dpi;
    // Pixels of the design at this density.
    int Px(int pixel) const { return Pixel(pixel * TwipsPerPixel, dpi); }
};

COLORREF Rgb(Colore c) { return RGB(c.r, c.g, c.b); }

RECT Rect(const Rettangolo& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

void Riempi(HDC dc, const Rettangolo& r, COLORREF colore) {
    const RECT rc = Rect(r);
    SetDCBrushColor(dc, colore);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

double Larghezza(HDC dc, std::string_view testo) {
    const std::wstring w = Larga(std::string(testo));
    SIZE s{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
    return s.cx;
}

// Lines from the top of the box, each left-aligned or centred, in the font
// and colour selected.
void Scrivi(HDC dc, const std::vector<std::string>& righe, const Rettangolo& r, Allineamento a) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int y = r.y;
    for (const std::string& riga : righe) {
        const std::wstring w = Larga(riga);
        SIZE s{};
        GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
        const int x = a == Allineamento::Centro ? r.x + (r.w - s.cx) / 2 : r.x;
        TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
        y += tm.tmHeight;
    }
}

void ScegliTesto(const Tela& t, const Controllo& c) {
    HDC dc = t.dc;
    SelectObject(dc, Font(c.Font, t.dpi));
    SetTextColor(dc, c.Enabled ? Rgb(c.ForeColor) : GetSysColor(COLOR_GRAYTEXT));
}

std::vector<std::string> Righe(HDC dc, const Strato& s) {
    return ComportamentoFinestra::Righe(s, [dc](std::string_view t) { return Larghezza(dc, t); });
}

void Etichetta(const Tela& t, const Strato& s) {
    const Controllo& c = *s.controllo;
    if (!c.Trasparente) Riempi(t.dc, s.posto, Rgb(c.BackColor));
    ScegliTesto(t, c);
    Scrivi(t.dc, Righe(t.dc, s), s.posto, c.Alignment);
}

void Casella(const Tela& t, const Strato& s) {
    HDC dc = t.dc;
    const Controllo& c = *s.controllo;
    Riempi(dc, s.posto, Rgb(c.BackColor));
    if (c.BorderStyle == Bordo::Rilievo3D) {
        RECT rc = Rect(s.posto);
        DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT);
    }
    // At its natural size from the top-left corner, never stretched.
    if (!c.Picture) return;
    const int salvato = SaveDC(dc);
    IntersectClipRect(dc, s.interno.x, s.interno.y, s.interno.x + s.interno.w, s.interno.y + s.interno.h);
    DisegnaBitmap(dc, Decodifica(*c.Picture, t.dpi), s.interno.x, s.interno.y);
    RestoreDC(dc, salvato);
}

// The round mark: the visual style's when one is active, else the classic
// one the system draws for every program.
void Segno(const Tela& t, RECT r, bool selezionato, bool abilitato) {
    HDC dc = t.dc;
    if (HTHEME tema = TemaAlDpi(t.finestra, L"BUTTON", t.dpi)) {
        const int stato = selezionato ? (abilitato ? RBS_CHECKEDNORMAL : RBS_CHECKEDDISABLED)
                                      : (abilitato ? RBS_UNCHECKEDNORMAL : RBS_UNCHECKEDDISABLED);
        DrawThemeBackground(tema, dc, BP_RADIOBUTTON, stato, &r, nullptr);
        CloseThemeData(tema);
        return;
    }
    DrawFrameControl(dc, &r, DFC_BUTTON,
                     DFCS_BUTTONRADIO | (selezionato ? DFCS_CHECKED : 0) | (abilitato ? 0 : DFCS_INACTIVE));
}

// Where an option's caption lies, in its font.
Rettangolo TestoOpzione(const Tela& t, const Strato& s) {
    TEXTMETRICW tm{};
    GetTextMetricsW(t.dc, &tm);
    const Rettangolo& r = s.posto;
    const int x = r.x + t.Px(LatoSegno + SpazioSegno);
    return {x, r.y + (r.h - tm.tmHeight) / 2, r.w - (x - r.x), tm.tmHeight};
}

void Opzione(const Tela& t, const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    Riempi(t.dc, r, Rgb(c.BackColor));
    const int lato = t.Px(LatoSegno);
    const int y = r.y + (r.h - lato) / 2;
    Segno(t, {r.x, y, r.x + lato, y + lato}, c.Value, c.Enabled);
    ScegliTesto(t, c);
    Scrivi(t.dc, {c.Caption}, TestoOpzione(t, s), Allineamento::Sinistra);
}

void Elenco(const Tela& t, const Strato& s) {
    const Controllo& c = *s.controllo;
    Riempi(t.dc, s.posto, GetSysColor(COLOR_WINDOW));
    RECT rc = Rect(s.posto);
    DrawEdge(t.dc, &rc, EDGE_SUNKEN, BF_RECT);
    ScegliTesto(t, c);
    Scrivi(t.dc, c.Elementi, {s.posto.x + 3, s.posto.y + 2, s.posto.w - 6, s.posto.h - 4}, Allineamento::Sinistra);
}

// The system's dotted mark: around the text of an option or a label,
// inside the frame of an image button.
void Fuoco(const Tela& t, const Strato& s) {
    const Controllo& c = *s.controllo;
    const Rettangolo& r = s.posto;
    const int rientro = t.Px(RientroFuoco);
    Rettangolo m{r.x + rientro, r.y + rientro, r.w - 2 * rientro, r.h - 2 * rientro};
    if (c.Tipo == TipoControllo::Opzione || c.Tipo == TipoControllo::Etichetta) {
        const bool opzione = c.Tipo == TipoControllo::Opzione;
        ScegliTesto(t, c);
        const auto righe = opzione ? std::vector<std::string>{c.Caption} : Righe(t.dc, s);
        int largo = 0;
        for (const std::string& riga : righe) largo = std::max(largo, static_cast<int>(Larghezza(t.dc, riga)));
        TEXTMETRICW tm{};
        GetTextMetricsW(t.dc, &tm);
        const Rettangolo testo = opzione ? TestoOpzione(t, s) : r;
        const int x = c.Alignment == Allineamento::Centro ? r.x + (r.w - largo) / 2 : testo.x;
        m = {x - 1, testo.y, largo + 2, tm.tmHeight * static_cast<int>(righe.size())};
    }
    const RECT rc = Rect(m);
    DrawFocusRect(t.dc, &rc);
}

void DisegnaStrato(const Tela& t, const Strato& s) {
    const Controllo& c = *s.controllo;
    switch (c.Tipo) {
    case TipoControllo::Etichetta:
        Etichetta(t, s);
        break;
    case TipoControllo::CasellaImmagine:
        Casella(t, s);
        break;
    case TipoControllo::Immagine:
        if (c.Picture) DisegnaBitmap(t.dc, Decodifica(*c.Picture, t.dpi), s.posto.x, s.posto.y);
        break;
    case TipoControllo::Opzione:
        Opzione(t, s);
        break;
    case TipoControllo::Elenco:
    case TipoControllo::ElencoFile:
        Elenco(t, s);
        break;
    }
}

}  // namespace

void Dipingi(HDC dc, HWND finestra, const frmPrincipale& form, const ComportamentoFinestra& comportamento,
             const RECT& zona) {
    const RECT area = Rect(comportamento.Area());
    RECT sfondo{};
    if (!IntersectRect(&sfondo, &area, &zona)) return;
    Riempi(dc, {sfondo.left, sfondo.top, sfondo.right - sfondo.left, sfondo.bottom - sfondo.top}, Rgb(form.BackColor));
    SetBkMode(dc, TRANSPARENT);
    const Tela t{dc, finestra, comportamento.Dpi()};
    const Controllo* segnato = comportamento.SegnoFuoco();
    for (const Strato& s : comportamento.Strati()) {
        const RECT visibile = Rect(s.visibile);
        RECT qui{};
        if (!IntersectRect(&qui, &visibile, &sfondo)) continue;
        const int salvato = SaveDC(dc);
        IntersectClipRect(dc, qui.left, qui.top, qui.right, qui.bottom);
        DisegnaStrato(t, s);
        if (s.controllo == segnato) Fuoco(t, s);
        RestoreDC(dc, salvato);
    }
}

}  // namespace noce::win32
