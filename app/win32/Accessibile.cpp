// The client area's IAccessible: what a screen reader reads, and the events
// that tell it what changed.
#include "Accessibile.h"

#include <initguid.h>

#include <utility>

#include "platform/win32/Unicode.h"

namespace noce::win32 {

namespace {

// Not in MinGW's headers: the live-region annotation of Windows 10, and
// its "polite" value.
DEFINE_GUID(LiveSetting_Property_GUID, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr long Cortese = 1;

// Maps an element's role to its MSAA role constant; a role outside the five cases falls back to
// the client role, the same one the area itself reports.
LONG Ruolo(noce::Ruolo r) {
    switch (r) {
    case noce::Ruolo::Testo:
        return ROLE_SYSTEM_STATICTEXT;
    case noce::Ruolo::Avviso:
        return ROLE_SYSTEM_ALERT;
    case noce::Ruolo::Collegamento:
        return ROLE_SYSTEM_LINK;
    case noce::Ruolo::Opzione:
        return ROLE_SYSTEM_RADIOBUTTON;
    case noce::Ruolo::Pulsante:
        return ROLE_SYSTEM_PUSHBUTTON;
    }
    return ROLE_SYSTEM_CLIENT;
}

// What the default action is called, as Windows' own controls call it.
const wchar_t* Azione(noce::Ruolo r) {
    switch (r) {
    case noce::Ruolo::Collegamento:
        return L"Apri";
    case noce::Ruolo::Opzione:
        return L"Seleziona";
    case noce::Ruolo::Pulsante:
        return L"Premi";
    default:
        return nullptr;
    }
}

// Widens the text with Larga and allocates a BSTR of exactly that many characters; the caller
// receives it and must free it.
BSTR Bstr(const std::string& testo) {
    const std::wstring w = Larga(testo);
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

// A child id in the VT_I4 form that MSAA expects; id 0 (CHILDID_SELF) names the client area, and
// element i is named by i + 1.
VARIANT Figlio(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

}  // namespace

Accessibile::Accessibile(HWND finestra, ComportamentoFinestra& comportamento,
                         std::function<void(const Aggiornamento&)> ridipingi)
    : finestra_(finestra), comportamento_(comportamento), ridipingi_(std::move(ridipingi)) {
    // The status lines are a live region: Windows 10's readers speak their
    // changes without the focus going there. Older systems lack the
    // service, and the name changes still tell.
    IAccPropServices* servizi = nullptr;
    // If the property service cannot be created, the constructor simply returns: no element is
    // marked as live and no error is raised.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&servizi))))
        return;
    const auto elementi = comportamento_.Elementi();
    // Only Testo elements are annotated. The child id is the index plus one because 0 is the area
    // itself, so the element at index 2 is annotated as child 3.
    for (std::size_t i = 0; i < elementi.size(); ++i) {
        if (elementi[i].ruolo != noce::Ruolo::Testo) continue;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = Cortese;
        servizi->SetHwndProp(finestra_, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(i + 1),
                             LiveSetting_Property_GUID, v);
    }
    // Only the local reference is released; the pointer is not kept.
    servizi->Release();
}

// LresultFromObject hands this object to the client that sent WM_GETOBJECT, using that message's
// WPARAM, and takes a reference of its own through AddRef.
LRESULT Accessibile::Servi(WPARAM w) { return LresultFromObject(IID_IAccessible, w, this); }

// Elements report focus only while this window holds the keyboard focus.
bool Accessibile::HaFuoco() const { return GetFocus() == finestra_; }

// Created on first use and then cached. If creation fails, the pointer stays null, the next call
// tries again, and callers answer S_FALSE.
IAccessible* Accessibile::Sistema() {
    if (!sistema_)
        CreateStdAccessibleObject(finestra_, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&sistema_));
    return sistema_;
}

// Examples with 5 elements: VT_I4 with value 0 gives 0, value 3 gives 3, value 6 gives -1, and any
// variant type other than VT_I4 gives -1.
int Accessibile::Indice(const VARIANT& figlio) const {
    if (figlio.vt != VT_I4) return -1;
    if (figlio.lVal == CHILDID_SELF) return 0;
    const long n = static_cast<long>(comportamento_.Elementi().size());
    return figlio.lVal >= 1 && figlio.lVal <= n ? static_cast<int>(figlio.lVal) : -1;
}

// Annuncio::elemento is zero-based, so each event names child elemento + 1.
void Accessibile::Annuncia(const std::vector<Annuncio>& annunci) {
    const auto elementi = comportamento_.Elementi();
    for (const Annuncio& a : annunci) {
        const LONG id = a.elemento + 1;
        const noce::Ruolo ruolo = elementi[static_cast<std::size_t>(a.elemento)].ruolo;
        switch (a.cambio) {
        case Cambio::Nascosto:
            NotifyWinEvent(EVENT_OBJECT_HIDE, finestra_, OBJID_CLIENT, id);
            break;
        case Cambio::Mostrato:
            NotifyWinEvent(EVENT_OBJECT_SHOW, finestra_, OBJID_CLIENT, id);
            // A shown alert also raises EVENT_SYSTEM_ALERT, so a reader speaks it without being
            // asked.
            if (ruolo == noce::Ruolo::Avviso) NotifyWinEvent(EVENT_SYSTEM_ALERT, finestra_, OBJID_CLIENT, id);
            break;
        case Cambio::Nome:
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, finestra_, OBJID_CLIENT, id);
            // For text, a name change also raises the live-region event, which goes with the
            // polite setting given in the constructor.
            if (ruolo == noce::Ruolo::Testo)
                NotifyWinEvent(0x8019 /* EVENT_OBJECT_LIVEREGIONCHANGED */, finestra_, OBJID_CLIENT, id);
            break;
        case Cambio::Stato:
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, finestra_, OBJID_CLIENT, id);
            break;
        case Cambio::Posto:
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, finestra_, OBJID_CLIENT, id);
            break;
        case Cambio::Fuoco:
            // The focus event is sent only while the window holds the keyboard, so a reader is
            // never moved into a window that cannot take keys.
            if (HaFuoco()) NotifyWinEvent(EVENT_OBJECT_FOCUS, finestra_, OBJID_CLIENT, id);
            break;
        }
    }
}

// Reuses get_accFocus, so the id sent is the same one a reader will then ask about; when the
// window lacks focus (S_FALSE), nothing is sent.
void Accessibile::FuocoAllaFinestra() {
    VARIANT fuoco;
    if (get_accFocus(&fuoco) == S_OK && fuoco.vt == VT_I4)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, finestra_, OBJID_CLIENT, fuoco.lVal);
}

// ---- IUnknown and IDispatch ------------------------------------------------------

HRESULT Accessibile::QueryInterface(REFIID riid, void** oggetto) {
    if (!oggetto) return E_POINTER;
    // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer answers all
    // three interfaces.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
        *oggetto = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *oggetto = nullptr;
    return E_NOINTERFACE;
}

ULONG Accessibile::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&riferimenti_)); }

// The window holds the first reference until the program ends, so the
// count never reaches zero while a client may still call.
ULONG Accessibile::Release() { return static_cast<ULONG>(InterlockedDecrement(&riferimenti_)); }

// A count of zero tells IDispatch clients there is no type information, which is consistent with
// the three methods below returning E_NOTIMPL.
HRESULT Accessibile::GetTypeInfoCount(UINT* n) {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
}
HRESULT Accessibile::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT Accessibile::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT Accessibile::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

// ---- IAccessible ---------------------------------------------------------------------

HRESULT Accessibile::get_accParent(IDispatch** genitore) {
    // The parent is asked of the system's object, which knows the window frame; without that
    // object the answer is S_FALSE with a null parent.
    if (!genitore) return E_POINTER;
    *genitore = nullptr;
    IAccessible* s = Sistema();
    return s ? s->get_accParent(genitore) : S_FALSE;
}

// Counts the elements only; the area itself is not one of its children.
HRESULT Accessibile::get_accChildCount(long* n) {
    if (!n) return E_POINTER;
    *n = static_cast<long>(comportamento_.Elementi().size());
    return S_OK;
}

HRESULT Accessibile::get_accChild(VARIANT figlio, IDispatch** oggetto) {
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    // The elements are simple: they have no object of their own.
    return Indice(figlio) > 0 ? S_FALSE : E_INVALIDARG;
}

HRESULT Accessibile::get_accName(VARIANT figlio, BSTR* nome) {
    if (!nome) return E_POINTER;
    *nome = nullptr;
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    // The area is named by the window title, cut to 255 characters by the buffer.
    if (i == 0) {
        wchar_t titolo[256] = {};
        GetWindowTextW(finestra_, titolo, 256);
        *nome = SysAllocString(titolo);
        return S_OK;
    }
    *nome = Bstr(comportamento_.Elementi()[static_cast<std::size_t>(i - 1)].nome);
    return S_OK;
}

// No element has a value: any valid id gets S_FALSE and a null string. Description, help and
// shortcut below share this answer.
HRESULT Accessibile::get_accValue(VARIANT figlio, BSTR* valore) {
    if (!valore) return E_POINTER;
    *valore = nullptr;
    return Indice(figlio) < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT Accessibile::get_accDescription(VARIANT figlio, BSTR* descrizione) { return get_accValue(figlio, descrizione); }

HRESULT Accessibile::get_accHelp(VARIANT figlio, BSTR* aiuto) { return get_accValue(figlio, aiuto); }

HRESULT Accessibile::get_accKeyboardShortcut(VARIANT figlio, BSTR* tasti) { return get_accValue(figlio, tasti); }

// There is no help topic; both outputs are cleared and the child is ignored.
HRESULT Accessibile::get_accHelpTopic(BSTR* file, VARIANT, long* argomento) {
    if (file) *file = nullptr;
    if (argomento) *argomento = 0;
    return S_FALSE;
}

HRESULT Accessibile::get_accRole(VARIANT figlio, VARIANT* ruolo) {
    if (!ruolo) return E_POINTER;
    VariantInit(ruolo);
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    ruolo->vt = VT_I4;
    ruolo->lVal = i == 0 ? ROLE_SYSTEM_CLIENT : Ruolo(comportamento_.Elementi()[static_cast<std::size_t>(i - 1)].ruolo);
    return S_OK;
}

HRESULT Accessibile::get_accState(VARIANT figlio, VARIANT* stato) {
    if (!stato) return E_POINTER;
    VariantInit(stato);
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    stato->vt = VT_I4;
    // The area can always take focus, and it counts as focused only when get_accFocus names the
    // area itself, that is, when the window holds focus and no element has fuoco.
    if (i == 0) {
        stato->lVal = STATE_SYSTEM_FOCUSABLE;
        VARIANT fuoco;
        if (get_accFocus(&fuoco) == S_OK && fuoco.vt == VT_I4 && fuoco.lVal == CHILDID_SELF)
            stato->lVal |= STATE_SYSTEM_FOCUSED;
        return S_OK;
    }
    const noce::Elemento e = comportamento_.Elementi()[static_cast<std::size_t>(i - 1)];
    long s = 0;
    if (!e.visibile) s |= STATE_SYSTEM_INVISIBLE;
    if (!e.abilitato) s |= STATE_SYSTEM_UNAVAILABLE;
    if (e.selezionato) s |= STATE_SYSTEM_CHECKED;
    // For example, a visible, enabled link that is a tab stop reports FOCUSABLE and LINKED.
    if (e.fermata) s |= STATE_SYSTEM_FOCUSABLE;
    if (e.fuoco && HaFuoco()) s |= STATE_SYSTEM_FOCUSED;
    if (e.ruolo == noce::Ruolo::Collegamento) s |= STATE_SYSTEM_LINKED;
    if (e.ruolo == noce::Ruolo::Testo || e.ruolo == noce::Ruolo::Avviso) s |= STATE_SYSTEM_READONLY;
    stato->lVal = s;
    return S_OK;
}

HRESULT Accessibile::get_accFocus(VARIANT* fuoco) {
    if (!fuoco) return E_POINTER;
    VariantInit(fuoco);
    // If the window lacks the keyboard, the answer is S_FALSE with VT_EMPTY.
    if (!HaFuoco()) return S_FALSE;
    const auto elementi = comportamento_.Elementi();
    *fuoco = Figlio(CHILDID_SELF);
    // The loop keeps the last element that has fuoco; if none has it, the area itself stays the
    // answer.
    for (std::size_t i = 0; i < elementi.size(); ++i)
        if (elementi[i].fuoco) *fuoco = Figlio(static_cast<long>(i + 1));
    return S_OK;
}

HRESULT Accessibile::get_accSelection(VARIANT* scelti) {
    if (!scelti) return E_POINTER;
    VariantInit(scelti);
    return S_FALSE;
}

HRESULT Accessibile::get_accDefaultAction(VARIANT figlio, BSTR* azione) {
    if (!azione) return E_POINTER;
    *azione = nullptr;
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    if (i == 0) return S_FALSE;
    const noce::Elemento e = comportamento_.Elementi()[static_cast<std::size_t>(i - 1)];
    // Only elements that are tab stops and whose role has an action name report a default action;
    // every other element gets S_FALSE.
    const wchar_t* nome = e.fermata ? Azione(e.ruolo) : nullptr;
    if (!nome) return S_FALSE;
    *azione = SysAllocString(nome);
    return S_OK;
}

HRESULT Accessibile::accDoDefaultAction(VARIANT figlio) {
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    // The area itself has no default action.
    if (i == 0) return DISP_E_MEMBERNOTFOUND;
    const noce::Elemento e = comportamento_.Elementi()[static_cast<std::size_t>(i - 1)];
    // What a click cannot reach, no tool can press.
    if (!e.fermata || !Azione(e.ruolo)) return DISP_E_MEMBERNOTFOUND;
    // The action goes through ComportamentoFinestra just as a click would, and its Aggiornamento
    // is redrawn through ridipingi_.
    ridipingi_(comportamento_.Azione(*e.controllo));
    return S_OK;
}

HRESULT Accessibile::accSelect(long, VARIANT figlio) {
    // Selection is not supported: a valid id gets DISP_E_MEMBERNOTFOUND.
    return Indice(figlio) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessibile::accLocation(long* x, long* y, long* w, long* h, VARIANT figlio) {
    if (!x || !y || !w || !h) return E_POINTER;
    *x = *y = *w = *h = 0;
    const int i = Indice(figlio);
    if (i < 0) return E_INVALIDARG;
    RECT cliente{};
    GetClientRect(finestra_, &cliente);
    // Element rectangles are in client coordinates; the area's own rectangle is its client
    // rectangle placed at the origin.
    Rettangolo r{0, 0, cliente.right, cliente.bottom};
    if (i > 0) r = comportamento_.Elementi()[static_cast<std::size_t>(i - 1)].posto;
    // An empty rectangle gives S_FALSE with all four outputs left at zero.
    if (r.Vuoto()) return S_FALSE;
    POINT p{r.x, r.y};
    // MSAA wants screen coordinates: an element at client (10, 20) in a client area whose origin
    // is at screen (100, 200) is reported at (110, 220).
    ClientToScreen(finestra_, &p);
    *x = p.x, *y = p.y, *w = r.w, *h = r.h;
    return S_OK;
}

HRESULT Accessibile::accNavigate(long direzione, VARIANT da, VARIANT* a) {
    if (!a) return E_POINTER;
    VariantInit(a);
    const int i = Indice(da);
    if (i < 0) return E_INVALIDARG;
    const auto elementi = comportamento_.Elementi();
    const int n = static_cast<int>(elementi.size());
    // FIRSTCHILD starts before the first element (k = 0, step +1) and LASTCHILD starts past the
    // last one (k = n + 1, step -1), so the loop below finds the first or last visible element.
    int passo = 0, k = i;
    switch (direzione) {
    case NAVDIR_FIRSTCHILD:
        passo = 1, k = 0;
        break;
    case NAVDIR_LASTCHILD:
        passo = -1, k = n + 1;
        break;
    case NAVDIR_NEXT:
    case NAVDIR_DOWN:
    case NAVDIR_RIGHT:
        passo = 1;
        break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
    case NAVDIR_LEFT:
        passo = -1;
        break;
    default:
        return E_INVALIDARG;
    }
    const bool figli = direzione == NAVDIR_FIRSTCHILD || direzione == NAVDIR_LASTCHILD;
    // The client area's siblings are the window's parts: the system knows them.
    if (i == 0 && !figli) {
        IAccessible* s = Sistema();
        return s ? s->accNavigate(direzione, da, a) : S_FALSE;
    }
    // Elements have no children of their own.
    if (i > 0 && figli) return S_FALSE;
    // Hidden elements are skipped. For example, NEXT from element 2, with 3 hidden and 4 visible,
    // gives 4; running past either end gives S_FALSE.
    for (k += passo; k >= 1 && k <= n; k += passo)
        if (elementi[static_cast<std::size_t>(k - 1)].visibile) {
            *a = Figlio(k);
            return S_OK;
        }
    return S_FALSE;
}

HRESULT Accessibile::accHitTest(long x, long y, VARIANT* figlio) {
    if (!figlio) return E_POINTER;
    VariantInit(figlio);
    POINT p{x, y};
    ScreenToClient(finestra_, &p);
    // A point outside the behaviour's area gives S_FALSE with VT_EMPTY; a point inside it starts
    // as the area itself and is narrowed to the element it falls on.
    if (!comportamento_.Area().Contiene(p.x, p.y)) return S_FALSE;
    *figlio = Figlio(CHILDID_SELF);
    // Later in reading order lies in front where two overlap.
    const auto elementi = comportamento_.Elementi();
    for (std::size_t i = 0; i < elementi.size(); ++i)
        if (elementi[i].visibile && elementi[i].posto.Contiene(p.x, p.y)) *figlio = Figlio(static_cast<long>(i + 1));
    return S_OK;
}

// Tools cannot change names or values.
HRESULT Accessibile::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT Accessibile::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace noce::win32
