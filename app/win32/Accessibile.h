#pragma once
// The window's client area as screen readers meet it (Microsoft Active
// Accessibility): an IAccessible served through WM_GETOBJECT, whose
// children are the elements of ComportamentoFinestra with their role, name
// and state, and the window events that tell of their changes.
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <vector>

#include "app/ComportamentoFinestra.h"

namespace noce::win32 {

class Accessibile final : public IAccessible {
public:
    // `ridipingi` brings to the screen what a default action changed.
    Accessibile(HWND finestra, ComportamentoFinestra& comportamento,
                std::function<void(const Aggiornamento&)> ridipingi);
    Accessibile(const Accessibile&) = delete;
    Accessibile& operator=(const Accessibile&) = delete;

    // The answer to WM_GETOBJECT for the client area.
    LRESULT Servi(WPARAM w);
    // Tells the assistive tools listening what changed.
    void Annuncia(const std::vector<Annuncio>& annunci);
    // The window took the keyboard: the element with the focus is told.
    void FuocoAllaFinestra();

    // IUnknown. The object lives as long as the program.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** oggetto) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; clients use the vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** genitore) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT figlio, IDispatch** oggetto) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT figlio, BSTR* nome) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT figlio, BSTR* valore) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT figlio, BSTR* descrizione) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT figlio, VARIANT* ruolo) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT figlio, VARIANT* stato) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT figlio, BSTR* aiuto) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT figlio, long* argomento) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT figlio, BSTR* tasti) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* fuoco) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* scelti) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT figlio, BSTR* azione) override;
    HRESULT STDMETHODCALLTYPE accSelect(long modo, VARIANT figlio) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT figlio) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direzione, VARIANT da, VARIANT* a) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* figlio) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT figlio) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT figlio, BSTR nome) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT figlio, BSTR valore) override;

private:
    // What a child id names: 0 the client area itself, 1 and on the
    // elements in their order, -1 nothing here.
    int Indice(const VARIANT& figlio) const;
    // The system's own object of the client area, for its place among the
    // window's parts.
    IAccessible* Sistema();
    bool HaFuoco() const;

    HWND finestra_;
    ComportamentoFinestra& comportamento_;
    std::function<void(const Aggiornamento&)> ridipingi_;
    LONG riferimenti_ = 1;
    IAccessible* sistema_ = nullptr;  // the system's own object of the client area
};

}  // namespace noce::win32
