// One TCP connection with explicit time-outs: a non-blocking connect bounded
// by poll, then every send and receive bounded on its own.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "HttpConnessione.h"

namespace noce::posix::http {

namespace {

using Orologio = std::chrono::steady_clock;

// Clamps a passed deadline to 0, so poll gets a non-negative time-out and returns at once; a
// deadline 5 ms gone gives -5, returned as 0.
int MillisecondiRimasti(Orologio::time_point scadenza) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// Waits for an event on the socket until the deadline; false on time-out.
bool Attendi(int fd, short evento, Orologio::time_point scadenza) {
    for (;;) {
        pollfd p{fd, evento, 0};
        // The remaining time is computed afresh on each pass, so a wait cut short by EINTR resumes
        // with what is left rather than restarting the full time-out.
        int r = ::poll(&p, 1, MillisecondiRimasti(scadenza));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) throw ErroreWinHttp(codice::ConnessioneInterrotta);
    }
}

// Frees the getaddrinfo list on every way out of the constructor, including each throw and the
// early return.
struct Indirizzi {
    addrinfo* lista = nullptr;
    ~Indirizzi() {
        if (lista) freeaddrinfo(lista);
    }
};

}  // namespace

Connessione::Connessione(const std::string& host, int porta, int timeoutMs) {
    const auto scadenza = Orologio::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo suggerimenti{};
    suggerimenti.ai_family = AF_UNSPEC;
    suggerimenti.ai_socktype = SOCK_STREAM;
    // Every address is tried in turn, so an unusable family (::1 on a host
    // without IPv6) costs one failed attempt, not the connection.
    Indirizzi indirizzi;
    // The deadline is fixed before the lookup, so time spent resolving the name is taken from what
    // the connect attempts may use.
    int r = getaddrinfo(host.c_str(), std::to_string(porta).c_str(), &suggerimenti, &indirizzi.lista);
    if (r != 0) {
        if (r == EAI_MEMORY) throw ErroreDi(err::MemoriaInsufficiente);
        throw ErroreWinHttp(codice::NomeNonRisolto);
    }

    // Holds the reason for the last failed address and is thrown when none connects; an empty list
    // or a socket() failure on every address leaves ConnessioneImpossibile.
    int ultimo = codice::ConnessioneImpossibile;
    for (addrinfo* a = indirizzi.lista; a; a = a->ai_next) {
        if (MillisecondiRimasti(scadenza) == 0) {
            ultimo = codice::Timeout;
            break;
        }
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        bool connesso = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        // A non-blocking connect normally returns EINPROGRESS; the socket turning writable marks
        // the end of the handshake, and SO_ERROR then tells whether it succeeded.
        if (!connesso && errno == EINPROGRESS) {
            if (!Attendi(fd, POLLOUT, scadenza)) {
                ::close(fd);
                ultimo = codice::Timeout;
                continue;
            }
            int errore = 0;
            socklen_t n = sizeof errore;
            connesso = getsockopt(fd, SOL_SOCKET, SO_ERROR, &errore, &n) == 0 && errore == 0;
        }
        if (!connesso) {
            ::close(fd);
            ultimo = codice::ConnessioneImpossibile;
            continue;
        }
        // The request goes out in one write; do not hold it back.
        int uno = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
        // fd_ stays -1 unless an address connected, which is what the destructor tests.
        fd_ = fd;
        return;
    }
    throw ErroreWinHttp(ultimo);
}

Connessione::~Connessione() {
    if (fd_ >= 0) ::close(fd_);
}

void Connessione::Invia(const std::string& dati, int timeoutMs) {
    std::size_t inviati = 0;
    while (inviati < dati.size()) {
        // MSG_NOSIGNAL makes a send to a peer that has closed fail with an error instead of
        // raising SIGPIPE.
        ssize_t k = ::send(fd_, dati.data() + inviati, dati.size() - inviati, MSG_NOSIGNAL);
        if (k >= 0) {
            inviati += static_cast<std::size_t>(k);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) throw ErroreWinHttp(codice::ConnessioneInterrotta);
        // Each wait gets a fresh deadline, so the whole send may take longer than timeoutMs; only
        // a single stall of timeoutMs with no progress fails.
        if (!Attendi(fd_, POLLOUT, Orologio::now() + std::chrono::milliseconds(timeoutMs)))
            throw ErroreWinHttp(codice::Timeout);
    }
}

std::size_t Connessione::Ricevi(char* buf, std::size_t n, int timeoutMs) {
    // Unlike Invia, the deadline is fixed once, so repeated EINTR or EAGAIN cannot stretch the
    // wait past timeoutMs.
    const auto scadenza = Orologio::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ssize_t k = ::recv(fd_, buf, n, 0);
        // Returns as soon as any bytes are there, possibly fewer than n; the caller must loop for
        // more.
        if (k >= 0) return static_cast<std::size_t>(k);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) throw ErroreWinHttp(codice::ConnessioneInterrotta);
        if (!Attendi(fd_, POLLIN, scadenza)) throw ErroreWinHttp(codice::Timeout);
    }
}

}  // namespace noce::posix::http
