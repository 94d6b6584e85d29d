// The window class, the window and its messages.
#include "FinestraPrincipale.h"

#include <windowsx.h>

#include <cstdio>
#include <cstdlib>

#include "Accessibile.h"
#include "Decodifica.h"
#include "Densita.h"
#include "Fatale.h"
#include "Pittura.h"
#include "platform/win32/FileWin.h"
#include "platform/win32/Unicode.h"

namespace noce::win32 {

namespace {

constexpr wchar_t NomeClasse[] = L"NoceInstallazione";
// A fixed single border with a title bar and the window menu: no sizing
// frame, no minimize or maximize box.
constexpr DWORD Stile = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD StileEsteso = 0;

UINT_PTR IdTimer(Orologio quale) { return static_cast<UINT_PTR>(quale) + 1; }

void RegistraClasse(WNDPROC procedura) {
    static const bool fatto = [procedura] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = procedura;
        c.hInstance = GetModuleHandleW(nullptr);
        // The program's own icon, as Explorer shows it.
        c.hIcon = static_cast<HICON>(LoadImageW(c.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        c.hIconSm = static_cast<HICON>(LoadImageW(c.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        if (!c.hIcon || !c.hIconSm) FataleWin("LoadImageW per l'icona del programma");
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.lpszClassName = NomeClasse;
        if (!RegisterClassExW(&c)) FataleWin("RegisterClassExW");
        return true;
    }();
    (void)fatto;
}

}  // namespace

void FineImmediata() {
    // A run that ends on a failure leaves no folder of its copies behind.
    RimuoviCartelleNascoste();
    std::fflush(nullptr);
    std::_Exit(0);
}

SIZE FinestraPrincipale::Esterno() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void FinestraPrincipale::Disponi(int x, int y) {
    const Rettangolo area = comportamento_.Area();
    const RECT r = EsternoAlDpi({0, 0, area.w, area.h}, Stile, StileEsteso, comportamento_.Dpi());
    SetWindowPos(hwnd_, nullptr, x, y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the system draws the frame at another density than the one
    // asked for (per-monitor awareness before Windows 10 1703, Wine), the
    // frame it did draw is what the client area is measured against.
    RECT fuori{}, dentro{};
    GetWindowRect(hwnd_, &fuori);
    GetClientRect(hwnd_, &dentro);
    if (dentro.right == area.w && dentro.bottom == area.h) return;
    SetWindowPos(hwnd_, nullptr, 0, 0, fuori.right - fuori.left + area.w - dentro.right,
                 fuori.bottom - fuori.top + area.h - dentro.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FinestraPrincipale::FinestraPrincipale(frmPrincipale& form, ComportamentoFinestra& comportamento)
    : form_(form), comportamento_(comportamento) {
    RegistraClasse(&Procedura);
    hwnd_ = CreateWindowExW(StileEsteso, NomeClasse, Larga(form_.Caption).c_str(), Stile, CW_USEDEFAULT, 0,
                            CW_USEDEFAULT, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) FataleWin("CreateWindowExW");
    accessibile_ =
        std::make_unique<Accessibile>(hwnd_, comportamento_, [this](const Aggiornamento& a) { Ridipingi(a); });

    // Laid out at the density of the display it appeared on, and centred there.
    Ridipingi(comportamento_.Densita(DpiFinestra(hwnd_)));
    Disponi(0, 0);
    const SIZE esterno = Esterno();
    MONITORINFO schermo{};
    schermo.cbSize = sizeof schermo;
    RECT lavoro{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &schermo)) lavoro = schermo.rcWork;
    SetWindowPos(hwnd_, nullptr, lavoro.left + (lavoro.right - lavoro.left - esterno.cx) / 2,
                 lavoro.top + (lavoro.bottom - lavoro.top - esterno.cy) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PreparaTela();
}

FinestraPrincipale::~FinestraPrincipale() = default;

void FinestraPrincipale::PreparaTela() {
    const Rettangolo area = comportamento_.Area();
    HDC schermo = GetDC(hwnd_);
    if (!memoria_) memoria_ = CreateCompatibleDC(schermo);
    HBITMAP tela = CreateCompatibleBitmap(schermo, area.w, area.h);
    ReleaseDC(hwnd_, schermo);
    if (!memoria_ || !tela) FataleWin("La creazione del buffer di disegno");
    SelectObject(memoria_, tela);
    if (tela_) DeleteObject(tela_);
    tela_ = tela;
}

void FinestraPrincipale::Mostra() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

void FinestraPrincipale::Ridipingi(const Aggiornamento& a) {
    if (a.titolo) SetWindowTextW(hwnd_, Larga(*a.titolo).c_str());
    // Only while a tool listens: the strip repaints 40 times a second.
    if (IsWinEventHookInstalled(EVENT_OBJECT_NAMECHANGE)) accessibile_->Annuncia(comportamento_.Annunci());
    if (a.tutto) InvalidateRect(hwnd_, nullptr, FALSE);
    for (const Rettangolo& r : a.danni) {
        const RECT rc{r.x, r.y, r.x + r.w, r.y + r.h};
        InvalidateRect(hwnd_, &rc, FALSE);
    }
}

void FinestraPrincipale::Avvia(Orologio quale, int millisecondi) {
    // Setting a timer that runs starts it afresh with the new interval.
    if (!SetTimer(hwnd_, IdTimer(quale), static_cast<UINT>(millisecondi), nullptr)) FataleWin("SetTimer");
    armato_[static_cast<std::size_t>(quale)] = true;
}

void FinestraPrincipale::Ferma(Orologio quale) {
    KillTimer(hwnd_, IdTimer(quale));
    armato_[static_cast<std::size_t>(quale)] = false;
}

void FinestraPrincipale::Dipingi() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    const RECT& z = ps.rcPaint;
    win32::Dipingi(memoria_, hwnd_, form_, comportamento_, z);
    BitBlt(dc, z.left, z.top, z.right - z.left, z.bottom - z.top, memoria_, z.left, z.top, SRCCOPY);
    EndPaint(hwnd_, &ps);
}

void FinestraPrincipale::MostraCursore(int x, int y) {
    const Cursore c = comportamento_.CursoreIn(x, y);
    SetCursor(c.immagine ? CursoreDa(*c.immagine, c.x, c.y) : LoadCursorA(nullptr, IDC_ARROW));
}

bool FinestraPrincipale::Tastiera(WPARAM tasto, LPARAM l) {
    Tasto t;
    switch (tasto) {
    case VK_TAB:
        t = GetKeyState(VK_SHIFT) < 0 ? Tasto::TabIndietro : Tasto::Tab;
        break;
    case VK_LEFT:
        t = Tasto::Sinistra;
        break;
    case VK_RIGHT:
        t = Tasto::Destra;
        break;
    case VK_UP:
        t = Tasto::Su;
        break;
    case VK_DOWN:
        t = Tasto::Giu;
        break;
    case VK_SPACE:
        t = Tasto::Spazio;
        break;
    case VK_RETURN:
        t = Tasto::Invio;
        break;
    default:
        return false;
    }
    // A button held down is pressed once, as Windows' own buttons are; the
    // focus may run on.
    const bool ripetuto = (l & (1L << 30)) != 0;
    if (!ripetuto || (t != Tasto::Spazio && t != Tasto::Invio)) Ridipingi(comportamento_.Tastiera(t));
    return true;
}

LRESULT CALLBACK FinestraPrincipale::Procedura(HWND hwnd, UINT messaggio, WPARAM w, LPARAM l) {
    if (messaggio == WM_NCCREATE) {
        auto* nuova = static_cast<FinestraPrincipale*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        nuova->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(nuova));
    }
    auto* f = reinterpret_cast<FinestraPrincipale*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return f ? f->Messaggio(messaggio, w, l) : DefWindowProcW(hwnd, messaggio, w, l);
}

LRESULT FinestraPrincipale::Messaggio(UINT messaggio, WPARAM w, LPARAM l) {
    const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
    switch (messaggio) {
    case WM_PAINT:
        Dipingi();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_MOUSEMOVE:
        Ridipingi(comportamento_.Movimento(x, y));
        // After the handler: the help label's pointer is set by its own
        // mouse-move handler.
        if (comportamento_.Area().Contiene(x, y)) MostraCursore(x, y);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(l) != HTCLIENT) break;
        {
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(hwnd_, &p);
            MostraCursore(p.x, p.y);
        }
        return TRUE;
    case WM_LBUTTONDOWN:
        // The control pressed on keeps the mouse until the release.
        SetCapture(hwnd_);
        comportamento_.Pressione(x, y);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd_) ReleaseCapture();
        Ridipingi(comportamento_.Rilascio(x, y));
        return 0;
    case WM_TIMER: {
        const std::size_t i = w - 1;
        // A tick already queued when its timer was stopped.
        if (i >= armato_.size() || !armato_[i]) return 0;
        Ridipingi(comportamento_.Scatto(static_cast<Orologio>(i)));
        return 0;
    }
    case WM_KEYDOWN:
        if (Tastiera(w, l)) return 0;
        break;
    case WM_SETFOCUS:
        accessibile_->FuocoAllaFinestra();
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(l) == OBJID_CLIENT) return accessibile_->Servi(w);
        break;
    case WM_DPICHANGED: {
        // Moved to a display of another density: laid out again there, in
        // the place Windows suggests.
        const RECT* consigliato = reinterpret_cast<const RECT*>(l);
        Ridipingi(comportamento_.Densita(LOWORD(w)));
        PreparaTela();
        Disponi(consigliato->left, consigliato->top);
        return 0;
    }
    case WM_CLOSE:
        FineImmediata();
    default:
        break;
    }
    return DefWindowProcW(hwnd_, messaggio, w, l);
}

}  // namespace noce::win32
