#pragma once
// Answers whose body stops short of what they announce, cut or reset, for
// every HTTP client of the installer on every platform: each must fail,
// and none may pass for the whole body.
#include <string>
#include <vector>

#include "support/ServerGrezzo.h"

namespace noce::prova {

struct CasoTroncato {
    const char* nome;
    Risposta risposta;
};

inline std::vector<CasoTroncato> RisposteTroncate() {
    const std::string corpo(5000, 'e');
    const std::string lunghezza = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + corpo;
    // 5000 bytes in one chunk (0x1388), and then no last chunk.
    const std::string blocchi = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + corpo + "\r\n";
    return {
        {"shorter than its length", {lunghezza, true}},
        {"chunked, cut before the last chunk", {blocchi, true}},
        {"chunked, cut inside a chunk", {blocchi + "2000\r\n" + corpo, true}},
        {"reset in the middle", {lunghezza, true, true, true}},
        {"chunked, reset in the middle", {blocchi, true, true, true}},
    };
}

}  // namespace noce::prova
