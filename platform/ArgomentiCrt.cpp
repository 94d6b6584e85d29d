/*
 * Splits a Windows command line into arguments. ArgomentoCrt scans one argument from a shared
 * index and leaves the index just past it. ArgomentiCrt calls it until only blanks remain.
 */
#include "ArgomentiCrt.h"

namespace noce {

std::optional<std::string> ArgomentoCrt(const std::string& s, std::size_t& i) {
    const std::size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= n) return std::nullopt;
    std::string a;
    bool virgolette = false;
    while (i < n) {
        char c = s[i];
        if (!virgolette && (c == ' ' || c == '\t')) break;
        if (c == '\\') {
            std::size_t barre = 0;
            while (i < n && s[i] == '\\') {
                ++barre;
                ++i;
            }
            // A backslash run counts only before a quote. For example, three backslashes then a
            // quote give one backslash and a literal quote. Two give one backslash, and the quote
            // is left for the next pass to toggle quoting.
            if (i < n && s[i] == '"') {
                a.append(barre / 2, '\\');
                if (barre % 2 == 1) {
                    a += '"';
                    ++i;
                }
            } else {
                a.append(barre, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes a doubled quote is one literal quote and quoting stays on: "a""b"
            // gives a"b.
            if (virgolette && i + 1 < n && s[i + 1] == '"') {
                a += '"';
                i += 2;
                continue;
            }
            virgolette = !virgolette;
            ++i;
            continue;
        }
        a += c;
        ++i;
    }
    return a;
}

std::vector<std::string> ArgomentiCrt(const std::string& s) {
    std::vector<std::string> argomenti;
    std::size_t i = 0;
    while (auto a = ArgomentoCrt(s, i)) argomenti.push_back(std::move(*a));
    return argomenti;
}

}  // namespace noce
