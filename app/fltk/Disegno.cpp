// Fonts, pictures and label text for the FLTK view.
#include "Disegno.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <FL/Fl.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

namespace noce::fltk {

// Converts the design's colour to an FLTK colour from its red, green and blue parts; every fill
// and text colour of the view goes through here.
Fl_Color ColoreFl(noce::Colore c) { return fl_rgb_color(c.r, c.g, c.b); }

namespace {

// Our faces, registered once after the toolkit's own.
enum Faccia { Sans, SansGrassetto, Serif, SerifGrassetto, NumeroFacce };

// Returns the index of the first of the four faces; the others follow it in the order of Faccia,
// so a face is Registra() + its Faccia value.
Fl_Font Registra() {
    // The static's initialiser runs on the first call only, so later calls return the same index
    // without registering the faces again.
    static const Fl_Font base = [] {
        // The first character is the style for the Xft back end: ' ' plain, 'B' bold.
        const char* nomi[NumeroFacce] = {" Liberation Sans", "BLiberation Sans", " Liberation Serif",
                                         "BLiberation Serif"};
        // FL_FREE_FONT is the first index past FLTK's built-in faces, so the four names take
        // FL_FREE_FONT to FL_FREE_FONT + 3.
        Fl_Font primo = FL_FREE_FONT;
        for (int i = 0; i < NumeroFacce; ++i) Fl::set_font(static_cast<Fl_Font>(primo + i), nomi[i]);
        return primo;
    }();
    return base;
}

// A substring search: any name containing "Times" picks the serif faces, and every other name
// falls back to the sans ones.
bool Serifato(const std::string& nome) {
    // Only Times New Roman among the design's fonts has serifs.
    return nome.find("Times") != std::string::npos;
}

}  // namespace

// Sets FLTK's current font, which later fl_width, fl_height and fl_draw calls use, so callers
// choose it before they measure or draw text.
void ScegliCarattere(const Carattere& c) {
    int faccia = Serifato(c.Name) ? (c.Bold ? SerifGrassetto : Serif) : (c.Bold ? SansGrassetto : Sans);
    // Points to pixels at 96 per inch, rounded: 9 points give 9 × 96 / 72 = 12 pixels, and 8
    // points give 10.67, rounded to 11.
    int pixel = static_cast<int>(std::lround(c.Size * 96.0 / 72.0));
    fl_font(static_cast<Fl_Font>(Registra() + faccia), pixel);
}

// Each picture is decoded once and kept for the life of the program, keyed by its address, so
// every later draw of the same Immagine reuses that decoding.
Fl_RGB_Image& Decodifica(const Immagine& im) {
    static std::map<const Immagine*, std::unique_ptr<Fl_RGB_Image>> gia;
    // operator[] inserts an empty slot on the first lookup; a filled slot means the picture was
    // decoded before.
    auto& posto = gia[&im];
    if (posto) return *posto;
    switch (im.formato) {
    case Immagine::Formato::RGB:
        posto = std::make_unique<Fl_RGB_Image>(im.dati, im.larghezza, im.altezza, 3);
        break;
    case Immagine::Formato::RGBA:
        posto = std::make_unique<Fl_RGB_Image>(im.dati, im.larghezza, im.altezza, 4);
        break;
    case Immagine::Formato::PNG:
        posto = std::make_unique<Fl_PNG_Image>(im.nome, im.dati, static_cast<int>(im.dimensione));
        break;
    case Immagine::Formato::JPEG:
        posto = std::make_unique<Fl_JPEG_Image>(im.nome, im.dati);
        break;
    }
    // A picture whose decoder failed, or whose decoded size differs from the size the design
    // records, ends the program with status 1 after a line on standard error.
    if (posto->fail() || posto->w() != im.larghezza || posto->h() != im.altezza) {
        std::fprintf(stderr, "NoceInstallazione: l'immagine %s è danneggiata (%dx%d invece di %dx%d)\n", im.nome,
                     posto->w(), posto->h(), im.larghezza, im.altezza);
        std::exit(1);
    }
    return *posto;
}

// Measures in the current font, so it must follow ScegliCarattere; it is the measure handed to the
// line breaking.
double LarghezzaFl(std::string_view testo) { return fl_width(testo.data(), static_cast<int>(testo.size())); }

void DisegnaRighe(const std::vector<std::string>& righe, int x, int y, int w, Allineamento a, bool sottolineato) {
    const int alto = fl_height();
    // The baseline sits the descent above the line's bottom: with a height of 15 and a descent of
    // 3, the text is drawn at y + 12.
    const int base = alto - fl_descent();
    for (const auto& r : righe) {
        int largo = static_cast<int>(std::lround(fl_width(r.c_str())));
        // Only Centro moves the start: a 60-pixel line in a width of 100 starts at x + 20; every
        // other alignment starts at x.
        int sx = a == Allineamento::Centro ? x + (w - largo) / 2 : x;
        fl_draw(r.c_str(), sx, y + base);
        // The underline runs one pixel below the baseline, as wide as the text; an empty line gets
        // none.
        if (sottolineato && largo > 0) fl_xyline(sx, y + base + 1, sx + largo - 1);
        y += alto;
    }
}

void DipingiDisco(unsigned char* rgba, int lato, double raggio,
                  const std::function<Colore(double px, double py, double d)>& colore) {
    // Each pixel is sampled at the centres of a 4 × 4 grid; samples farther than the radius from
    // the square's centre are skipped.
    constexpr int N = 4;  // samples per pixel side
    for (int y = 0; y < lato; ++y)
        for (int x = 0; x < lato; ++x) {
            double somma[3] = {0, 0, 0};
            int coperti = 0;
            for (int sy = 0; sy < N; ++sy)
                for (int sx = 0; sx < N; ++sx) {
                    double px = x + (sx + 0.5) / N, py = y + (sy + 0.5) / N;
                    double dx = px - lato / 2.0, dy = py - lato / 2.0;
                    double d = std::sqrt(dx * dx + dy * dy);
                    if (d > raggio) continue;
                    Colore c = colore(px, py, d);
                    somma[0] += c.r, somma[1] += c.g, somma[2] += c.b;
                    ++coperti;
                }
            unsigned char* p = rgba + static_cast<std::size_t>((y * lato + x) * 4);
            // The colour averages only the samples inside, so edge pixels keep the disc's colour;
            // coverage goes to alpha instead: 8 of 16 samples give 255 × 8 / 16 = 127.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(coperti ? somma[i] / coperti : 0);
            p[3] = static_cast<unsigned char>(255 * coperti / (N * N));
        }
}

}  // namespace noce::fltk
