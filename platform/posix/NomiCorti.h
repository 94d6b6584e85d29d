#pragma once
// Short (8.3) names on the emulated drive, as a Windows volume keeps them:
// a name that is not one already has an alias, its first characters in
// upper case, "~", a number and its extension's first three characters
// ("Scaricati Niccolò" is SCARIC~1), and a path may name a folder by it.
#include <string>

namespace noce::posix {

// The short name of entry `nome` of host folder `cartella`: the name itself
// when it is a short name already.
std::string NomeCorto(const std::string& cartella, const std::string& nome);
// The entry of host folder `cartella` whose alias is `alias` (without
// regard to case); empty when none is.
std::string CercaAlias(const std::string& cartella, const std::string& alias);

}  // namespace noce::posix
