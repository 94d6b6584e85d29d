/*
 * Checks a file against a minisign signature while its bytes stream in. The constructor runs every
 * check that needs no file bytes and records the first failure in motivo_. Aggiungi feeds bytes
 * into a BLAKE2b-512 state only while no failure is recorded, and Esito finalizes that hash once
 * and checks the file signature over it.
 */
#include "Verifica.h"

#include <vector>

namespace noce::firma {

Verifica::Verifica(std::string_view testoFirma, std::string_view nome, const Chiave& chiave) : chiave_(chiave) {
    // Cheap after the first call, and safe from any thread.
    if (sodium_init() < 0) {
        motivo_ = "libreria crittografica non disponibile";
        return;
    }
    crypto_generichash_init(&stato_, nullptr, 0, crypto_generichash_BYTES_MAX);
    auto firma = LeggiFirma(testoFirma, motivo_);
    if (!firma) return;
    firma_ = std::move(*firma);
    if (firma_.id != chiave_.id) {
        motivo_ = "firmata con un'altra chiave (ID " + TestoId(firma_.id) + ", attesa " + TestoId(chiave_.id) + ")";
        return;
    }
    // The global signature covers the 64 signature bytes followed directly by the comment, with no
    // separator.
    std::vector<unsigned char> globale(firma_.firma.begin(), firma_.firma.end());
    globale.insert(globale.end(), firma_.commentoFidato.begin(), firma_.commentoFidato.end());
    if (crypto_sign_verify_detached(firma_.firmaGlobale.data(), globale.data(), globale.size(),
                                    chiave_.pubblica.data()) != 0) {
        motivo_ = "la firma globale non è valida: il commento fidato è stato alterato";
        return;
    }
    // Only now is the comment the publisher's: the name in it can be believed.
    auto firmato = NomeFile(firma_.commentoFidato);
    // The name must match byte for byte, so a difference in case counts as a mismatch.
    if (!firmato) motivo_ = "il commento fidato non nomina il file (file:" + std::string(nome) + ")";
    else if (*firmato != nome)
        motivo_ = "la firma è del file " + std::string(*firmato) + ", non di " + std::string(nome);
}

void Verifica::Aggiungi(const char* dati, std::size_t n) {
    if (motivo_.empty() && !concluso_)
        crypto_generichash_update(&stato_, reinterpret_cast<const unsigned char*>(dati), n);
}

std::string Verifica::Esito() {
    // A second call returns the stored result, since the hash state can be finalized only once.
    if (concluso_ || !motivo_.empty()) return motivo_;
    concluso_ = true;
    unsigned char impronta[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&stato_, impronta, sizeof impronta);
    if (crypto_sign_verify_detached(firma_.firma.data(), impronta, sizeof impronta, chiave_.pubblica.data()) != 0)
        motivo_ = "il contenuto non corrisponde alla firma";
    return motivo_;
}

std::string Descrizione(std::string_view nome, std::string_view motivo) {
    return "Firma di " + std::string(nome) + " non valida: " + std::string(motivo);
}

}  // namespace noce::firma
