#pragma once
// Letter case folding for names, the way Windows matches file, key and
// host names.
#include <string>
#include <string_view>

namespace noce {

// ASCII and the Latin-1 letters of Windows-1252, in UTF-8 (so "Già" and
// "GIÀ" match); every other byte is kept.
std::string MinuscoloNome(const std::string& nomeUtf8);

// Whether two names are the same but for the case MinuscoloNome folds
// (header names, command words, registry and host names).
bool UgualeSenzaCaso(std::string_view a, std::string_view b);

}  // namespace noce
