#pragma once
// Windows command lines split as the Microsoft C runtime splits them, for
// the Linux process layer (which hands programs their arguments) and for
// the programs that read their own raw command line.
#include <optional>
#include <string>
#include <vector>

namespace noce {

// The argument that starts at `i` after any blanks and tabs, with `i` moved
// past it; nothing when only blanks remain. Blanks and tabs separate,
// double quotes group, 2n backslashes before a quote give n backslashes and
// toggle the quoting, 2n+1 give n and a literal quote, and a doubled quote
// inside quotes is a literal quote.
std::optional<std::string> ArgomentoCrt(const std::string& riga, std::size_t& i);
// Every argument of an arguments part (argv[1..]).
std::vector<std::string> ArgomentiCrt(const std::string& resto);

}  // namespace noce
