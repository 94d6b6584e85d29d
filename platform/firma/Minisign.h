#pragma once
// The publisher's signatures, in minisign's format: the public key file and
// the signature file read from their text. Pure functions over bytes that
// come from the network: no input may make them read past it, and a
// refusal says why, in Italian, for the person and the log.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace noce::firma {

// The most a signature file may take. minisign writes about 300 bytes with
// its default comments; one past this (a trusted comment of kilobytes) is
// refused, and a body past it is never read whole.
inline constexpr std::size_t MassimoFirma = 4096;

using IdChiave = std::array<unsigned char, 8>;

struct Chiave {
    IdChiave id{};
    std::array<unsigned char, 32> pubblica{};
};

struct Firma {
    IdChiave id{};
    // Ed25519 over the BLAKE2b-512 of the file (algorithm "ED").
    std::array<unsigned char, 64> firma{};
    // The trusted comment as signed: the text after "trusted comment: ".
    std::string commentoFidato;
    // Ed25519 over `firma` followed by the trusted comment.
    std::array<unsigned char, 64> firmaGlobale{};
};

// A public key file: an untrusted comment line, then the key in base64.
std::optional<Chiave> LeggiChiave(std::string_view testo, std::string& errore);

// A signature file: the untrusted comment, the signature, the trusted
// comment and the global signature, one line each (LF or CR LF). Only the
// prehashed algorithm "ED" is taken: the legacy "Ed" signs the whole file
// at once, which cannot be checked without holding it in memory.
std::optional<Firma> LeggiFirma(std::string_view testo, std::string& errore);

// The file a trusted comment names: what follows "file:" in the first of
// its tab-separated fields that starts so; nothing when none does.
std::optional<std::string_view> NomeFile(std::string_view commento);

// A key id as minisign prints it: 16 hexadecimal digits, last byte first.
std::string TestoId(const IdChiave& id);

}  // namespace noce::firma
