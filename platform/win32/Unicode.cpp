/*
 * Converts between UTF-8, UTF-16 and the ANSI code page in two Win32 calls each: the first, with
 * no buffer, returns the length needed, and the second fills a string of exactly that size. An
 * empty input returns at once, since a zero length makes the API fail. DaAnsi goes through UTF-16
 * to reach UTF-8.
 */
#include "Unicode.h"

#include <windows.h>

namespace noce::win32 {

namespace {

std::wstring InUtf16(unsigned pagina, const std::string& s) {
    if (s.empty()) return {};
    // The length is passed explicitly, so no terminator is counted and embedded nulls are
    // converted too.
    int n = MultiByteToWideChar(pagina, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(pagina, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string DaUtf16(unsigned pagina, const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(pagina, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(pagina, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace

std::wstring Larga(const std::string& utf8) { return InUtf16(CP_UTF8, utf8); }
std::string DaLarga(const std::wstring& larga) { return DaUtf16(CP_UTF8, larga); }
std::string DaAnsi(const std::string& ansi) { return DaLarga(InUtf16(CP_ACP, ansi)); }

}  // namespace noce::win32
