#pragma once
// The install list read against the product folder, the way the installer
// will read it: whatever would make the installation fail, or leave out
// something silently, on every customer's machine.
#include <string>
#include <vector>

#include "Prodotto.h"

namespace rilascio {

// `testo` is the list's bytes as they will be served (Windows-1252, CR LF).
// One line per problem; none when the release can go ahead.
std::vector<std::string> ControllaLista(const std::string& testo, const Prodotto& prodotto);

}  // namespace rilascio
