/*
 * Converts between UTF-8 and UTF-16LE, with each 16-bit unit written low byte first. Both
 * directions go through DecodificaUtf8 and AccodaUtf8. With conservaByte, a malformed UTF-8 byte
 * becomes the lone unit U+DC00 + b, and the reverse turns U+DC80..U+DCFF back into that byte, so
 * arbitrary bytes make the round trip.
 */
#include "Utf16.h"

#include <cstdint>

#include "Utf8.h"

namespace noce {

namespace {

void AccodaUnita(std::string& out, std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
}

}  // namespace

std::string Utf8AUtf16le(const std::string& t, bool conservaByte) {
    std::string out;
    out.reserve(t.size() * 2);
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t prima = i;
        auto decodificato = DecodificaUtf8(t, i);
        std::uint32_t cp = decodificato.value_or(0xFFFD);
        // i has already moved past the byte, hence t[prima]. Bytes below 0x80 always decode, so
        // the unit is always in U+DC80..U+DCFF.
        if (!decodificato && conservaByte) cp = 0xDC00 + static_cast<unsigned char>(t[prima]);
        // Worked pair: U+1F600 minus 0x10000 is 0xF600; 0xD800 + (0xF600 >> 10) gives 0xD83D, and
        // 0xDC00 + (0xF600 & 0x3FF) gives 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AccodaUnita(out, 0xD800 + (cp >> 10));
            AccodaUnita(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AccodaUnita(out, cp);
        }
    }
    return out;
}

std::string Utf16leAUtf8(const std::string& b, bool conservaByte) {
    std::string out;
    out.reserve(b.size() / 2);
    auto unita = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 8);
    };
    // The loop stops when fewer than two bytes are left, which is how an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        std::uint32_t u = unita(i);
        // A high surrogate is paired only when a whole next unit exists and is a low surrogate;
        // otherwise it falls through as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            std::uint32_t v = unita(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                AccodaUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (conservaByte && u >= 0xDC80 && u <= 0xDCFF) out += static_cast<char>(u - 0xDC00);
        else AccodaUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

}  // namespace noce
