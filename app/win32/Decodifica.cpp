// The pictures through WIC: the bytes compiled into the program become
// premultiplied 32-bit DIB sections, which AlphaBlend draws as they are.
#include "Decodifica.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Fatale.h"
#include "app/Geometria.h"
#include "app/Scala.h"

namespace noce::win32 {

namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // Only a pointer that a creating call filled is released; an interface that was never filled
    // stays null and is left alone.
    ~Com() {
        if (p_) p_->Release();
    }
    // This is the slot a WIC creating call writes into; the reference it hands back is then owned
    // here and released at scope end.
    T** Indirizzo() { return &p_; }
    T* operator->() const { return p_; }
    T* Puntatore() const { return p_; }

private:
    T* p_ = nullptr;
};

// Ends the program naming the picture, the failing step and the result in hex, e.g. E_FAIL as
// 0x80004005; Fatale does not return.
[[noreturn]] void Guasta(const Immagine& im, const char* passo, HRESULT hr) {
    char codice[16];
    std::snprintf(codice, sizeof codice, "0x%08lx", static_cast<unsigned long>(hr));
    Fatale(std::string("The picture ") + im.nome + " is damaged: " + passo + " failed (" + codice + ").");
}

void Verifica(HRESULT hr, const Immagine& im, const char* passo) {
    if (FAILED(hr)) Guasta(im, passo, hr);
}

// One factory serves the whole run: it is made at the first call and never released, and COM must
// already be initialised on this thread.
IWICImagingFactory& Fabbrica(const Immagine& im) {
    static IWICImagingFactory* fabbrica = nullptr;
    if (!fabbrica)
        Verifica(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&fabbrica)),
                 im, "creating the imaging factory");
    return *fabbrica;
}

// An empty 32-bit top-down DIB section.
Bitmap Sezione(const Immagine& im, int larghezza, int altezza) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = larghezza;
    bi.bmiHeader.biHeight = -altezza;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bit = nullptr;
    Bitmap b;
    // The system allocates the pixel memory and returns its address in bit; that memory lives as
    // long as the handle, which stays with the cached bitmap.
    b.handle = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bit, nullptr, 0);
    if (!b.handle) Guasta(im, "CreateDIBSection", HRESULT_FROM_WIN32(GetLastError()));
    b.larghezza = larghezza;
    b.altezza = altezza;
    b.pixel = static_cast<const unsigned char*>(bit);
    return b;
}

Bitmap Converti(const Immagine& im) {
    IWICImagingFactory& f = Fabbrica(im);
    Com<IWICStream> flusso;
    Com<IWICBitmapDecoder> decodificatore;
    Com<IWICBitmapFrameDecode> quadro;
    Com<IWICBitmap> grezza;
    IWICBitmapSource* sorgente = nullptr;
    if (im.formato == Immagine::Formato::PNG || im.formato == Immagine::Formato::JPEG) {
        Verifica(f.CreateStream(flusso.Indirizzo()), im, "CreateStream");
        Verifica(flusso->InitializeFromMemory(const_cast<BYTE*>(im.dati), static_cast<DWORD>(im.dimensione)), im,
                 "InitializeFromMemory");
        Verifica(f.CreateDecoderFromStream(flusso.Puntatore(), nullptr, WICDecodeMetadataCacheOnDemand,
                                           decodificatore.Indirizzo()),
                 im, "CreateDecoderFromStream");
        Verifica(decodificatore->GetFrame(0, quadro.Indirizzo()), im, "GetFrame");
        sorgente = quadro.Puntatore();
    } else {
        const bool alfa = im.formato == Immagine::Formato::RGBA;
        // Raw rows are packed at 3 or 4 bytes a pixel with no padding, so a 10-pixel RGB row is 30
        // bytes and 20 such rows are 600.
        const UINT passo = static_cast<UINT>(im.larghezza * (alfa ? 4 : 3));
        Verifica(f.CreateBitmapFromMemory(static_cast<UINT>(im.larghezza), static_cast<UINT>(im.altezza),
                                          alfa ? GUID_WICPixelFormat32bppRGBA : GUID_WICPixelFormat24bppRGB, passo,
                                          passo * static_cast<UINT>(im.altezza), const_cast<BYTE*>(im.dati),
                                          grezza.Indirizzo()),
                 im, "CreateBitmapFromMemory");
        sorgente = grezza.Puntatore();
    }
    Com<IWICFormatConverter> convertitore;
    Verifica(f.CreateFormatConverter(convertitore.Indirizzo()), im, "CreateFormatConverter");
    // Premultiplied BGRA is the layout AlphaBlend expects and the DIB section holds, so the bytes
    // can be copied straight in.
    Verifica(convertitore->Initialize(sorgente, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom),
             im, "converting to 32-bit BGRA");
    UINT w = 0, h = 0;
    Verifica(convertitore->GetSize(&w, &h), im, "GetSize");
    // A picture whose decoded size differs from the one the design declares is treated as damaged.
    if (static_cast<int>(w) != im.larghezza || static_cast<int>(h) != im.altezza)
        Guasta(im, "checking its size against the design", E_FAIL);

    Bitmap b = Sezione(im, static_cast<int>(w), static_cast<int>(h));
    // A 32-bit row needs no padding, so w * 4 is both WIC's stride and the DIB's row length.
    Verifica(convertitore->CopyPixels(nullptr, w * 4, w * 4 * h, const_cast<BYTE*>(b.pixel)), im, "CopyPixels");
    // Indices 3, 7, 11 and so on are the alpha bytes; any one below 255 sends the bitmap down the
    // blending path when it is drawn.
    for (std::size_t i = 3; i < std::size_t{w} * h * 4; i += 4)
        if (b.pixel[i] != 255) b.opaca = false;
    return b;
}

}  // namespace

const Bitmap& Decodifica(const Immagine& im, int dpi) {
    // The cache is keyed by the picture's address and the density; map nodes never move, so
    // references already handed out stay valid as entries are added.
    static std::map<std::pair<const Immagine*, int>, Bitmap> fatte;
    auto it = fatte.find({&im, dpi});
    if (it != fatte.end()) return it->second;
    if (dpi == DpiBase) return fatte.emplace(std::pair{&im, dpi}, Converti(im)).first->second;
    // Other densities start from the design-density bitmap, decoded and cached first through the
    // default argument, then scaled to the size the design's pixels take at dpi.
    const Bitmap& base = Decodifica(im);
    Bitmap b = Sezione(im, Pixel(base.larghezza * TwipsPerPixel, dpi), Pixel(base.altezza * TwipsPerPixel, dpi));
    const auto scalati = Scala(base.pixel, base.larghezza, base.altezza, b.larghezza, b.altezza);
    std::copy(scalati.begin(), scalati.end(), const_cast<unsigned char*>(b.pixel));
    b.opaca = base.opaca;
    return fatte.emplace(std::pair{&im, dpi}, b).first->second;
}

void DisegnaBitmap(HDC dc, const Bitmap& b, int x, int y) {
    HDC sorgente = CreateCompatibleDC(dc);
    // The previous bitmap is put back before the DC is deleted, so the picture's handle is no
    // longer selected and can be used again.
    HGDIOBJ prima = SelectObject(sorgente, b.handle);
    // The strip is opaque and drawn 40 times a second: a plain copy for it.
    if (b.opaca) {
        BitBlt(dc, x, y, b.larghezza, b.altezza, sorgente, 0, 0, SRCCOPY);
    } else {
        // This is source-over with constant alpha 255 and AC_SRC_ALPHA, so each pixel's own
        // premultiplied alpha decides how much background shows.
        const BLENDFUNCTION miscela{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(dc, x, y, b.larghezza, b.altezza, sorgente, 0, 0, b.larghezza, b.altezza, miscela);
    }
    SelectObject(sorgente, prima);
    DeleteDC(sorgente);
}

HCURSOR CursoreDa(const Immagine& im, int x, int y) {
    static std::map<const Immagine*, HCURSOR> fatti;
    // The first use inserts a null entry, so null means not made yet; the hot spot given at that
    // first call is the one kept for later calls.
    HCURSOR& cursore = fatti[&im];
    if (cursore) return cursore;
    const Bitmap& b = Decodifica(im);
    // The mask is set where the picture is transparent; its rows are
    // whole 16-bit words.
    const int riga = (b.larghezza + 15) / 16 * 2;
    // Rows round the width up to 16 bits: a 20-pixel-wide picture takes (20 + 15) / 16 * 2 = 4
    // bytes a row.
    std::vector<BYTE> maschera(static_cast<std::size_t>(riga * b.altezza), 0);
    for (int y = 0; y < b.altezza; ++y)
        for (int x = 0; x < b.larghezza; ++x)
            if (b.pixel[(y * b.larghezza + x) * 4 + 3] == 0)
                maschera[static_cast<std::size_t>(y * riga + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP bitMaschera = CreateBitmap(b.larghezza, b.altezza, 1, 1, maschera.data());
    ICONINFO info{FALSE, static_cast<DWORD>(x), static_cast<DWORD>(y), bitMaschera, b.handle};
    cursore = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps it is given, so the mask can go at once.
    DeleteObject(bitMaschera);
    if (!cursore) Guasta(im, "CreateIconIndirect", HRESULT_FROM_WIN32(GetLastError()));
    return cursore;
}

}  // namespace noce::win32
