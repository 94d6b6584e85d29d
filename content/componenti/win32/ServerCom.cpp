// The component's class and its class factory, and the two entry points COM
// calls: DllGetClassObject hands out the factory, DllCanUnloadNow tells
// whether anything still holds the module. The object answers IUnknown and
// IPersist, whose GetClassID names the class it was made from.
#include <objbase.h>

#include <new>

#include "Componente.h"

namespace noce::componente {

namespace {

// Set by DllMain on process attach; Modulo returns it so the registration code can ask Windows for
// this module's own path.
HINSTANCE modulo = nullptr;
// The count DllCanUnloadNow reads: each live Oggetto holds one, and each LockServer(TRUE) holds
// one until its LockServer(FALSE).
LONG trattenuto = 0;

class Oggetto final : public IPersist {
public:
    Oggetto() { Trattieni(); }
    ~Oggetto() { Rilascia(); }
    Oggetto(const Oggetto&) = delete;
    Oggetto& operator=(const Oggetto&) = delete;

    // Both interfaces yield the same pointer, since IPersist derives from IUnknown; each success
    // adds a reference the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** uscita) override {
        if (uscita == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPersist)) {
            *uscita = static_cast<IPersist*>(this);
            AddRef();
            return S_OK;
        }
        *uscita = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&riferimenti_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = InterlockedDecrement(&riferimenti_);
        // Deleting at zero runs the destructor, which drops this object's hold on the module.
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classe) override {
        if (classe == nullptr) return E_POINTER;
        *classe = Classe();
        return S_OK;
    }

private:
    // Starts at 1 for the creator's own reference, so an object is never seen with a count of zero
    // before it is handed out.
    LONG riferimenti_ = 1;
};

// One factory for the module's life: its references do not keep the module,
// LockServer does, as COM expects.
class Fabbrica final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** uscita) override {
        if (uscita == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *uscita = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *uscita = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a single static object that is never deleted, so AddRef and Release count
    // nothing and only return fixed values.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* esterno, REFIID iid, void** uscita) override {
        if (uscita == nullptr) return E_POINTER;
        *uscita = nullptr;
        if (esterno != nullptr) return CLASS_E_NOAGGREGATION;
        auto* oggetto = new (std::nothrow) Oggetto;
        if (oggetto == nullptr) return E_OUTOFMEMORY;
        // For IID_IPersist the count goes 1 to 2, and Release leaves 1, owned by the caller; for
        // an unknown IID it goes 1 to 0, so the object is deleted and E_NOINTERFACE returned.
        HRESULT esito = oggetto->QueryInterface(iid, uscita);
        oggetto->Release();
        return esito;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL blocca) override {
        if (blocca) {
            Trattieni();
        } else {
            Rilascia();
        }
        return S_OK;
    }
};

Fabbrica fabbrica;

}  // namespace

HINSTANCE Modulo() { return modulo; }

const CLSID& Classe() {
    // Parsed from NOCE_CLSID on the first call only; the static's initialisation happens once even
    // if threads race to it.
    static const CLSID classe = [] {
        CLSID c{};
        CLSIDFromString(const_cast<LPOLESTR>(L"" NOCE_CLSID), &c);
        return c;
    }();
    return classe;
}

void Trattieni() { InterlockedIncrement(&trattenuto); }
void Rilascia() { InterlockedDecrement(&trattenuto); }
// Exchanging 0 for 0 never changes the count; it only reads it atomically.
bool InUso() { return InterlockedCompareExchange(&trattenuto, 0, 0) != 0; }

}  // namespace noce::componente

using namespace noce::componente;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE istanza, DWORD motivo, LPVOID) {
    if (motivo == DLL_PROCESS_ATTACH) {
        noce::componente::modulo = istanza;
        DisableThreadLibraryCalls(istanza);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classe, REFIID iid, void** uscita) {
    if (uscita == nullptr) return E_POINTER;
    *uscita = nullptr;
    if (!IsEqualCLSID(classe, Classe())) return CLASS_E_CLASSNOTAVAILABLE;
    return fabbrica.QueryInterface(iid, uscita);
}

// S_FALSE while any object or server lock is still outstanding.
STDAPI DllCanUnloadNow() { return InUso() ? S_FALSE : S_OK; }
}
