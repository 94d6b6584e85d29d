#pragma once
// The product archive, made so that the same folder gives the same bytes
// on any machine, in any folder, at any time: entries in name order, one
// fixed time, attributes from nothing but the execute bit, one compression.
#include <filesystem>
#include <string>

#include "Prodotto.h"

namespace rilascio {

// Writes `archivio` from the product's entries. The archive appears under
// its name only once it is whole. Returns why it could not; empty when done.
std::string ScriviArchivio(const Prodotto& prodotto, const std::filesystem::path& archivio);

}  // namespace rilascio
