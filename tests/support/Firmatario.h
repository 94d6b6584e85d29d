#pragma once
// Signatures as the publisher makes them with minisign -Sm, for the tests:
// with the build's demo key (NOCE_CHIAVE_SEGRETA_PROVA, minisign's
// unencrypted secret key file) or with a key of the test's own, and in the
// ways a signature can be wrong.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/firma/Minisign.h"

namespace noce::prova {

struct ChiaveDiProva {
    firma::IdChiave id{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> segreta{};
};

inline std::string Base64(const unsigned char* dati, std::size_t n) {
    std::string s(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(s.data(), s.size(), dati, n, sodium_base64_VARIANT_ORIGINAL);
    s.pop_back();  // its NUL
    return s;
}

// A pair of the test's own, unknown to the programs.
inline ChiaveDiProva NuovaChiave() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium non si avvia");
    ChiaveDiProva k;
    unsigned char pubblica[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(pubblica, k.segreta.data());
    randombytes_buf(k.id.data(), k.id.size());
    return k;
}

// The build's demo key, read once from its file.
inline const ChiaveDiProva& ChiaveDemo() {
    static const ChiaveDiProva chiave = [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium non si avvia");
        std::ifstream in(NOCE_CHIAVE_SEGRETA_PROVA, std::ios::binary);
        std::stringstream testo;
        testo << in.rdbuf();
        std::string riga = testo.str();
        riga = riga.substr(riga.find('\n') + 1);
        riga = riga.substr(0, riga.find('\n'));
        // "Ed", no KDF ("\0\0"), "B2", salt, opslimit, memlimit, then the
        // key id, the Ed25519 secret key and a checksum.
        unsigned char b[2 + 2 + 2 + 32 + 8 + 8 + 8 + 64 + 32];
        std::size_t n = 0;
        if (!in ||
            sodium_base642bin(b, sizeof b, riga.data(), riga.size(), nullptr, &n, nullptr,
                              sodium_base64_VARIANT_ORIGINAL) != 0 ||
            n != sizeof b || b[2] != 0 || b[3] != 0)
            throw std::runtime_error(std::string("no unencrypted minisign secret key at ") + NOCE_CHIAVE_SEGRETA_PROVA +
                                     ": these tests sign with the build's demo key");
        ChiaveDiProva k;
        std::copy(b + 54, b + 62, k.id.begin());
        std::copy(b + 62, b + 126, k.segreta.begin());
        return k;
    }();
    return chiave;
}

// A signature file of `contenuto`, as minisign writes it for a file named
// `nome`, or with a trusted comment of the test's choosing; `legacy` signs
// the content itself (algorithm "Ed") instead of its hash.
struct Firmatario {
    const ChiaveDiProva* chiave = &ChiaveDemo();
    bool legacy = false;
    std::string commento = "";  // empty: minisign's own, "timestamp:…\tfile:NAME\thashed"

    std::string Firma(const std::string& contenuto, const std::string& nome) const {
        const unsigned char* m = reinterpret_cast<const unsigned char*>(contenuto.data());
        unsigned char impronta[crypto_generichash_BYTES_MAX];
        crypto_generichash(impronta, sizeof impronta, m, contenuto.size(), nullptr, 0);
        unsigned char b[2 + 8 + crypto_sign_BYTES];
        b[0] = 'E';
        b[1] = legacy ? 'd' : 'D';
        std::copy(chiave->id.begin(), chiave->id.end(), b + 2);
        if (legacy) crypto_sign_detached(b + 10, nullptr, m, contenuto.size(), chiave->segreta.data());
        else crypto_sign_detached(b + 10, nullptr, impronta, sizeof impronta, chiave->segreta.data());
        std::string fidato = commento.empty() ? "timestamp:1700000000\tfile:" + nome + "\thashed" : commento;
        std::string globale(reinterpret_cast<const char*>(b + 10), crypto_sign_BYTES);
        globale += fidato;
        unsigned char g[crypto_sign_BYTES];
        crypto_sign_detached(g, nullptr, reinterpret_cast<const unsigned char*>(globale.data()), globale.size(),
                             chiave->segreta.data());
        return "untrusted comment: signature from minisign secret key\n" + Base64(b, sizeof b) +
               "\ntrusted comment: " + fidato + "\n" + Base64(g, sizeof g) + "\n";
    }
};

// A signature, or any text, with its first `da` made `a`; the test fails
// when there is none.
inline std::string Sostituisci(std::string s, const std::string& da, const std::string& a) {
    std::size_t i = s.find(da);
    EXPECT_NE(i, std::string::npos) << da;
    if (i != std::string::npos) s.replace(i, da.size(), a);
    return s;
}

// A signature with the demo key, as the build makes them.
inline std::string Firma(const std::string& contenuto, const std::string& nome) {
    return Firmatario{}.Firma(contenuto, nome);
}

}  // namespace noce::prova
