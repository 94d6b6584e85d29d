// The installer's own request on WinHTTP, against a raw server that keeps
// the bytes it was sent: the bootstrap's six headers and nothing else.
#include <gtest/gtest.h>

#include "AiutiWin.h"
#include "HostServer.h"
#include "platform/Sistema.h"
#include "platform/http/RichiestaHttp.h"
#include "support/Comprimi.h"
#include "support/RichiestaScaricatore.h"
#include "support/RisposteTroncate.h"
#include "support/ServerGrezzo.h"

#include <chrono>

namespace noce::prova {

namespace {

// 70014 bytes in all: ten fixed leading bytes, 70000 filler bytes and a four-letter tail, so a
// lost or reordered piece changes the comparison.
const std::string Programma = std::string("MZ\x90\0\x03\0\r\n\x1a\xff", 10) + std::string(70000, '\x90') + "coda";

// Each header in `altre` must end with its own CRLF, since it is pasted straight before
// Content-Length.
std::string Ok(const std::string& corpo, const std::string& altre = "") {
    return "HTTP/1.1 200 OK\r\n" + altre + "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

// Splits the body into a first chunk of 16 bytes (hex "10"), one chunk for the rest, and the
// closing zero chunk. For the 70014-byte Programma the second size line is "1116E". The body must
// be at least 16 bytes long.
std::string Blocchi(const std::string& corpo) {
    char n[16];
    std::snprintf(n, sizeof n, "%zX", corpo.size() - 16);
    return "10\r\n" + corpo.substr(0, 16) + "\r\n" + n + "\r\n" + corpo.substr(16) + "\r\n0\r\n\r\n";
}

// The bootstrap's request, header by header, as ScaricoScaricatore sets it.
void Bootstrap(WinHttpRequest& r) {
    // The third argument is false, the synchronous form, so Send returns only once the answer is
    // in.
    r.Open("GET", std::string("http://") + HostServer + "/download/scaricatore.exe", false);
    r.SetRequestHeader("Accept",
                       "image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
                       "application/x-ms-application, application/x-ms-xbap, application/vnd.ms-xpsdocument, "
                       "application/xaml+xml, */*");
    r.SetRequestHeader("Accept-Language", "it");
    r.SetRequestHeader("User-Agent",
                       "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; GTB6.4; .NET CLR 2.0.50727; "
                       ".NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)");
    r.SetRequestHeader("Accept-Encoding", "gzip, deflate");
    r.SetRequestHeader("Host", HostServer);
    r.SetRequestHeader("Connection", "Keep-Alive");
}

}  // namespace

TEST(Richiesta, TheBootstrapPutsItsSixHeadersOnTheWireAndTheBodyIsSavedWhole) {
    struct Caso {
        const char* nome;
        std::string risposta;
    };
    const Caso casi[] = {
        {"plain", Ok(Programma, "Content-Type: application/octet-stream\r\n")},
        {"gzip", Ok(Gzip(Programma), "Content-Encoding: gzip\r\n")},
        // Compressed, the body says itself where it ends.
        {"chunked, gzip",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + Blocchi(Gzip(Programma))},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ServerGrezzo server({{c.risposta, true}});
        // The connection goes to the test server; the Host stays the product's.
        Variabile v("NOCE_SERVER", server.Indirizzo());
        WinHttpRequest r;
        Bootstrap(r);
        ASSERT_NO_THROW(r.Send());
        // Exactly one request must reach the server, and its bytes must equal
        // RichiestaScaricatore, header order included.
        auto richieste = server.Richieste();
        ASSERT_EQ(richieste.size(), 1u);
        EXPECT_EQ(richieste[0], RichiestaScaricatore);
        EXPECT_EQ(r.Status(), 200);
        CartellaTemporanea t;
        // Saved through the platform's byte writer and compared with the original body, so the
        // gzip and chunked cases must both come out decoded to Programma.
        sistema::SalvaBytes(t("scaricatore.exe"), r.ResponseBody());
        EXPECT_TRUE(LeggiFile(t.W("scaricatore.exe")) == Programma);
        // Straight from the body's temporary file, as the bootstrap saves it.
        r.SaveResponseBody(t("salvato.exe"));
        EXPECT_TRUE(LeggiFile(t.W("salvato.exe")) == Programma);
    }
}

// The Linux request object's table (tests/download/Http_test.cpp). WinHTTP
// ends a body where the connection ends; the request object must not.
TEST(Richiesta, ABodyCutShortOrResetIsNeverTakenForTheWhole) {
    auto casi = RisposteTroncate();
    // WinHTTP cannot tell a whole body in plain chunks from a cut one.
    casi.push_back(
        {"chunked, whole", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Blocchi(Programma), true}});
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ServerGrezzo server({c.risposta});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        WinHttpRequest r;
        Bootstrap(r);
        try {
            r.Send();
            ADD_FAILURE() << "Send must fail";
        } catch (const ErroreRuntime& e) {
            EXPECT_FALSE(e.Descrizione().empty());
        }
        // A failed Send leaves no partial body behind, and SaveResponseBody then throws without
        // creating the file.
        EXPECT_TRUE(r.ResponseBody().empty());
        CartellaTemporanea t;
        EXPECT_THROW(r.SaveResponseBody(t("scaricatore.exe")), ErroreRuntime) << "no body to save";
        EXPECT_FALSE(sistema::EsisteFile(t("scaricatore.exe")));
    }
}

// The limit counts decoded bytes. 3 MiB of zeros compresses to a small gzip body yet must fail,
// and a plain body of 1048577 bytes is one past 1 << 20.
TEST(Richiesta, ABodyPastTheLimitFailsTheRequest) {
    const std::string casi[] = {
        Ok(Gzip(std::string(3 << 20, '\0')), "Content-Encoding: gzip\r\n"),
        Ok(std::string((1 << 20) + 1, 'x')),
    };
    for (const auto& c : casi) {
        ServerGrezzo server({{c, true}});
        Variabile v("NOCE_SERVER", server.Indirizzo());
        WinHttpRequest r;
        // Set before Send, since the limit applies while the body is read.
        r.LimiteCorpo = 1 << 20;
        Bootstrap(r);
        try {
            r.Send();
            ADD_FAILURE() << "no error";
        } catch (const ErroreRuntime& e) {
            EXPECT_EQ(e.Numero(), -2147012712);
            EXPECT_EQ(e.Descrizione(), "La risposta del server supera il limite di 1 MiB");
        }
        EXPECT_TRUE(r.ResponseBody().empty());
    }
}

// WinHTTP's error n arrives as the HRESULT 0x80070000 + n, read as a signed 32-bit number. 12029
// gives 0x80072EFD, which is -2147012867, and 12002 gives 0x80072EE2, which is -2147012894.
TEST(Richiesta, FailuresCarryWinHttpsNumbersWithinTheirTimeOuts) {
    struct Caso {
        const char* nome;
        bool server;  // false: nothing listens
        int ricezione;
        std::int64_t numero;
        double entro;  // seconds
    };
    const Caso casi[] = {
        {"nothing listens", false, 30000, -2147012867, 10},       // 12029
        {"the server says nothing", true, 800, -2147012894, 10},  // 12002
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<ServerGrezzo> server;
        // Port 1 on the loopback address, where nothing is meant to listen, so the connection
        // cannot be made.
        std::string indirizzo = "127.0.0.1:1";
        if (c.server) {
            server = std::make_unique<ServerGrezzo>(std::vector<Risposta>{{"", false, false}});
            indirizzo = server->Indirizzo();
        }
        Variabile v("NOCE_SERVER", indirizzo);
        WinHttpRequest r;
        // 800 ms in the silent-server case, so the receive time-out ends the request well within
        // the ten seconds allowed.
        r.TimeoutRicezione = c.ricezione;
        Bootstrap(r);
        auto inizio = std::chrono::steady_clock::now();
        try {
            r.Send();
            ADD_FAILURE() << "no error";
        } catch (const ErroreRuntime& e) {
            EXPECT_EQ(e.Numero(), c.numero) << e.Descrizione();
            EXPECT_FALSE(e.Descrizione().empty());
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count(), c.entro);
    }
}

}  // namespace noce::prova
