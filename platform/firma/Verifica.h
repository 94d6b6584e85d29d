#pragma once
// A file checked against the publisher's signature as its bytes go by:
// BLAKE2b-512 of the whole file, then both Ed25519 signatures, the file's
// and the global one over the trusted comment, which must name the file.
// The file is never held in memory.
#include <sodium.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "Minisign.h"

namespace noce::firma {

// The publisher's key, built into the programs (NOCE_CHIAVE_PUBBLICA).
const Chiave& ChiaveIncorporata();

class Verifica {
public:
    // Reads the signature file's text and checks all that does not need
    // the file: its form, the key, the global signature and the name.
    // `nome` is the file's name on the server.
    Verifica(std::string_view testoFirma, std::string_view nome, const Chiave& chiave = ChiaveIncorporata());

    // Why the signature is refused before any byte of the file is read;
    // empty while it may still verify. A caller need not fetch or read a
    // file whose signature is already refused.
    const std::string& Motivo() const { return motivo_; }

    void Aggiungi(const char* dati, std::size_t n);
    // Empty when the bytes given, all of them and nothing else, are the
    // signed file; otherwise why not.
    std::string Esito();

private:
    Chiave chiave_;
    Firma firma_;
    std::string motivo_;
    bool concluso_ = false;
    crypto_generichash_state stato_;
};

// What every place of check reports: which file and why.
std::string Descrizione(std::string_view nome, std::string_view motivo);

}  // namespace noce::firma
