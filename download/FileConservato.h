#pragma once
// A file kept from an earlier attempt, checked against the publisher's
// signature kept beside it before anything uses it.
#include <string>

namespace noce {

// Checks the file at `percorso` (a Windows path) against `percorso` +
// ".minisig", as the file named `nome` on the server. Empty when it
// verified; otherwise what failed, naming the file ("Firma di lista.txt non
// valida: ..."), and the file and its signature are gone, as a failed
// fetch leaves nothing under the file's name. A file that cannot be read
// throws the runtime's error.
std::string VerificaConservato(const std::string& percorso, const std::string& nome);

}  // namespace noce
