#pragma once
// Code page 850, the console's (OEM) code page of an Italian Windows, in
// which the command interpreter reads batch files. The emulated machine
// has it too.
#include <optional>
#include <string>

namespace noce {

// Every byte has a character.
std::string Cp850AUtf8(const std::string& byte);
// Nothing when a character has no byte in code page 850 (or the UTF-8 is
// malformed): a batch file must not name a path other than the one meant.
std::optional<std::string> Utf8ACp850(const std::string& testo);

}  // namespace noce
