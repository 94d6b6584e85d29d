// What a screen reader learns of a window through Microsoft Active
// Accessibility, as an assistive tool asks for it from its own process:
//   accessibile.exe leggi TITLE            the client area's place, then each
//                                          child: id|role|states|name|x,y,w,h
//   accessibile.exe ascolta TITLE SECONDS  the window's events until it closes
//                                          or time runs out: event|id|name, the
//                                          name read just after the event came
//   accessibile.exe azione TITLE ID        the child's default action
// One a line, in UTF-8. Exit status 0, 1 when the window or its object is
// missing, 2 for a wrong command line.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

// Sizes the output with a first WideCharToMultiByte call and fills it with a second. With n = -1
// the count includes the closing NUL, which pop_back drops: L"ab" gives m = 3, then "ab\0", then
// "ab". With an explicit length no NUL is counted, so nothing is dropped. A null pointer gives "".
std::string Utf8(const wchar_t* testo, int n = -1) {
    if (!testo) return "";
    const int m = WideCharToMultiByte(CP_UTF8, 0, testo, n, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, testo, n, s.data(), m, nullptr, nullptr);
    if (n < 0 && !s.empty()) s.pop_back();
    return s;
}

// Builds the VT_I4 VARIANT that IAccessible methods take to address a child by index, where
// CHILDID_SELF addresses the object itself. It holds only an integer, so it needs no VariantClear.
VARIANT Figlio(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The BSTR's own length is passed, so the string comes out without a trailing NUL. A failed call
// or a null name prints as an empty field.
std::string Nome(IAccessible* a, long id) {
    BSTR b = nullptr;
    if (FAILED(a->get_accName(Figlio(id), &b)) || !b) return "";
    std::string s = Utf8(b, static_cast<int>(SysStringLen(b)));
    SysFreeString(b);
    return s;
}

// Only the roles named here are told apart; any other role value prints as "other".
const char* Ruolo(long r) {
    switch (r) {
    case ROLE_SYSTEM_CLIENT:
        return "client";
    case ROLE_SYSTEM_STATICTEXT:
        return "statictext";
    case ROLE_SYSTEM_ALERT:
        return "alert";
    case ROLE_SYSTEM_LINK:
        return "link";
    case ROLE_SYSTEM_RADIOBUTTON:
        return "radiobutton";
    case ROLE_SYSTEM_PUSHBUTTON:
        return "pushbutton";
    default:
        return "other";
    }
}

// Joins the names of the set bits in table order, comma-separated. For example FOCUSABLE|FOCUSED
// gives "focusable,focused", and no bit from the table gives "".
std::string Stati(long s) {
    static const struct {
        long bit;
        const char* nome;
    } nomi[] = {{STATE_SYSTEM_INVISIBLE, "invisible"}, {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                {STATE_SYSTEM_CHECKED, "checked"},     {STATE_SYSTEM_FOCUSABLE, "focusable"},
                {STATE_SYSTEM_FOCUSED, "focused"},     {STATE_SYSTEM_LINKED, "linked"},
                {STATE_SYSTEM_READONLY, "readonly"}};
    std::string testo;
    for (const auto& n : nomi)
        if (s & n.bit) testo += (testo.empty() ? "" : ",") + std::string(n.nome);
    return testo;
}

// The nullptr for unlisted events is what SuEvento filters on, so only the events named here reach
// the output.
const char* Evento(DWORD e) {
    switch (e) {
    case EVENT_OBJECT_NAMECHANGE:
        return "namechange";
    case EVENT_OBJECT_SHOW:
        return "show";
    case EVENT_OBJECT_HIDE:
        return "hide";
    case EVENT_OBJECT_STATECHANGE:
        return "statechange";
    case EVENT_OBJECT_FOCUS:
        return "focus";
    case EVENT_OBJECT_LOCATIONCHANGE:
        return "locationchange";
    case EVENT_SYSTEM_ALERT:
        return "alert";
    case 0x8019:
        return "liveregionchanged";
    default:
        return nullptr;
    }
}

// Set once by wmain; SuEvento compares against it and Ascolta polls it.
HWND finestra = nullptr;

// What the hook received, kept so the child's name can be read after the callback has returned.
struct Arrivato {
    DWORD evento;
    LONG figlio;
};
// Filled by SuEvento while Ascolta dispatches messages and drained by Ascolta on the same thread,
// so it needs no lock.
std::deque<Arrivato> arrivati;

// Only noted here: Wine delivers an event while the window's thread waits,
// so a call back into that thread from here would wait on it in turn.
void CALLBACK SuEvento(HWINEVENTHOOK, DWORD evento, HWND hwnd, LONG oggetto, LONG figlio, DWORD, DWORD) {
    // Keeps only events on the target window's client object that Evento names.
    if (hwnd == finestra && oggetto == OBJID_CLIENT && Evento(evento)) arrivati.push_back({evento, figlio});
}

// Children are numbered from 1, because 0 addresses the object itself. HRESULTs are not checked,
// so a failed location prints as zeros.
int Leggi(IAccessible* a) {
    long x = 0, y = 0, w = 0, h = 0;
    a->accLocation(&x, &y, &w, &h, Figlio(CHILDID_SELF));
    std::printf("client|%ld,%ld,%ld,%ld\n", x, y, w, h);
    long n = 0;
    a->get_accChildCount(&n);
    for (long i = 1; i <= n; ++i) {
        VARIANT ruolo, stato;
        VariantInit(&ruolo);
        VariantInit(&stato);
        a->get_accRole(Figlio(i), &ruolo);
        a->get_accState(Figlio(i), &stato);
        // Resets the rectangle so a failed accLocation prints zeros rather than the previous
        // child's rectangle.
        x = y = w = h = 0;
        a->accLocation(&x, &y, &w, &h, Figlio(i));
        std::printf("%ld|%s|%s|%s|%ld,%ld,%ld,%ld\n", i, Ruolo(ruolo.lVal), Stati(stato.lVal).c_str(),
                    Nome(a, i).c_str(), x, y, w, h);
    }
    return 0;
}

int Ascolta(DWORD secondi) {
    DWORD processo = 0;
    // The window's process id limits both hooks to events from that process.
    GetWindowThreadProcessId(finestra, &processo);
    IAccessible* a = nullptr;
    // The object is fetched before hooking, so names can be read as soon as events arrive.
    if (FAILED(AccessibleObjectFromWindow(finestra, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&a))) ||
        !a)
        return 1;
    // Two hooks are needed because EVENT_SYSTEM_ALERT lies outside the object event range. The
    // second range runs from show up to 0x8019. Out-of-context hooks are delivered through this
    // thread's message queue, which the loop below pumps.
    if (!SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, SuEvento, processo, 0,
                         WINEVENT_OUTOFCONTEXT) ||
        !SetWinEventHook(EVENT_OBJECT_SHOW, 0x8019, nullptr, SuEvento, processo, 0, WINEVENT_OUTOFCONTEXT))
        return 1;
    // Flushed at once, so a reader knows the hooks are in place before it makes the window act.
    std::printf("listening\n");
    std::fflush(stdout);
    // The deadline is compared through a signed difference, so GetTickCount wrapping still works.
    // With fine = 0x64 after a wrap and a tick count of 0xFFFFFF00, the difference is 0x164, which
    // is positive, so the loop goes on.
    const DWORD fine = GetTickCount() + secondi * 1000;
    while (IsWindow(finestra) && static_cast<LONG>(fine - GetTickCount()) > 0) {
        // The 100 ms wait bounds how late the deadline and IsWindow checks can be when no messages
        // come.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        while (!arrivati.empty()) {
            const Arrivato e = arrivati.front();
            arrivati.pop_front();
            // The name is read here, outside the callback, as the note above SuEvento requires.
            std::printf("%s|%ld|%s\n", Evento(e.evento), static_cast<long>(e.figlio), Nome(a, e.figlio).c_str());
            std::fflush(stdout);
        }
    }
    // The exit status is 0 whether the window closed or the time ran out.
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring comando = argc > 1 ? argv[1] : L"";
    // leggi takes one argument after the command; ascolta and azione take two.
    if (!((comando == L"leggi" && argc == 3) || ((comando == L"ascolta" || comando == L"azione") && argc == 4))) {
        std::fprintf(stderr, "usage: accessibile.exe leggi TITLE | ascolta TITLE SECONDS | azione TITLE ID\n");
        return 2;
    }
    // COM is initialised in a single-threaded apartment before any accessibility call.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    finestra = FindWindowW(nullptr, argv[2]);
    if (!finestra) {
        std::fprintf(stderr, "no window titled \"%s\"\n", Utf8(argv[2]).c_str());
        return 1;
    }
    // ascolta fetches its own object, so it returns before the shared one below is requested.
    if (comando == L"ascolta") return Ascolta(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    IAccessible* a = nullptr;
    if (FAILED(AccessibleObjectFromWindow(finestra, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&a))) ||
        !a) {
        std::fprintf(stderr, "the window serves no IAccessible for its client area\n");
        return 1;
    }
    if (comando == L"leggi") return Leggi(a);
    // An id that does not parse gives 0, which addresses the client object itself. The HRESULT is
    // printed in hex and the exit status stays 0 even on failure.
    const HRESULT hr = a->accDoDefaultAction(Figlio(std::wcstol(argv[3], nullptr, 10)));
    std::printf("0x%08lx\n", static_cast<unsigned long>(hr));
    return 0;
}
