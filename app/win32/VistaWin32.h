#pragma once
// The installer's user interface on Windows: shows frmPrincipale in a
// native window, gives ComportamentoFinestra SetTimer timers, and answers
// the three requests a handler may make with MessageBoxW, a PeekMessage
// loop and an immediate end.
#include <memory>

#include "app/Interfaccia.h"

namespace noce {

class ComportamentoFinestra;
namespace win32 {
class FinestraPrincipale;
}

class VistaWin32 : public Vista {
public:
    VistaWin32();
    ~VistaWin32() override;

    // The window is created hidden now.
    void Collega(frmPrincipale& form) override;
    // Returns once the window is painted.
    void Mostra() override;
    int Esegui() override;

    int MsgBox(const std::string& testo, Pulsanti pulsanti, Icona icona, const std::string& titolo) override;
    void DoEvents() override;
    [[noreturn]] void End() override;

private:
    void Avvia(Orologio quale, int millisecondi) override;
    void Ferma(Orologio quale) override;
    void Aggiorna();

    std::unique_ptr<ComportamentoFinestra> comportamento_;
    std::unique_ptr<win32::FinestraPrincipale> finestra_;
    // When DoEvents last let the window repaint; free after a box.
    unsigned long ultimaPittura_ = 0;
    bool pitturaLibera_ = true;
};

// The shortest time between two repaints DoEvents lets through: 20 a
// second, plenty for a caption that names the file being copied.
inline constexpr unsigned long IntervalloPitturaMs = 50;

}  // namespace noce
