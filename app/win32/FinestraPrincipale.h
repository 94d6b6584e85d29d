#pragma once
// The installer's window on Windows: a fixed top-level window with a close
// box only, laid out at the density of the display it is on. It paints the
// layers ComportamentoFinestra lays out through a buffer, repaints what it
// reports, hands it the mouse, the keyboard and the ticks of the two
// SetTimer timers, and serves screen readers.
#include <windows.h>

#include <array>
#include <memory>

#include "app/ComportamentoFinestra.h"
#include "app/frmPrincipale.h"

namespace noce::win32 {

class Accessibile;

class FinestraPrincipale {
public:
    // Creates the window, hidden, centred on the work area of its display,
    // with the program's icon.
    FinestraPrincipale(frmPrincipale& form, ComportamentoFinestra& comportamento);
    ~FinestraPrincipale();
    FinestraPrincipale(const FinestraPrincipale&) = delete;
    FinestraPrincipale& operator=(const FinestraPrincipale&) = delete;

    HWND Handle() const { return hwnd_; }
    // The window's outer size, frame and title bar included.
    SIZE Esterno() const;

    // Shows it, activated, and paints it before returning.
    void Mostra();
    // Brings to the screen what changed: the caption and the damaged places.
    void Ridipingi(const Aggiornamento& a);

    void Avvia(Orologio quale, int millisecondi);
    void Ferma(Orologio quale);

private:
    static LRESULT CALLBACK Procedura(HWND hwnd, UINT messaggio, WPARAM w, LPARAM l);
    LRESULT Messaggio(UINT messaggio, WPARAM w, LPARAM l);
    void Dipingi();
    void MostraCursore(int x, int y);
    // Places it with the client area its layout takes at its density.
    void Disponi(int x, int y);
    // A paint buffer the size of the client area at its density.
    void PreparaTela();
    // The window's keys; false for any other.
    bool Tastiera(WPARAM tasto, LPARAM l);

    frmPrincipale& form_;
    ComportamentoFinestra& comportamento_;
    HWND hwnd_ = nullptr;
    // The paint buffer: a paint is composed here and copied in one go, so
    // nothing half-drawn reaches the screen.
    HDC memoria_ = nullptr;
    HBITMAP tela_ = nullptr;
    std::array<bool, 2> armato_{};
    std::unique_ptr<Accessibile> accessibile_;
};

// Ends the program at once, as the close box does: no handler runs, no log
// line is written, nothing is cleaned up.
[[noreturn]] void FineImmediata();

}  // namespace noce::win32
