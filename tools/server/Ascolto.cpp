/*
 * Opens a listening TCP socket and accepts clients until a signal descriptor turns readable, poll
 * fails, or an optional duration runs out. Ascolta resolves the address, binds and listens, and
 * reports the port actually bound. ServiFinoAllArresto polls both descriptors and passes each new
 * client to Avvia. Avvia either refuses the client with 503 at the cap or serves it on a detached
 * thread. All connections are recorded in a shared set, so FermaTutte can shut them down at the
 * end and wait for their threads.
 */
#include "Ascolto.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace server {

namespace {

using Orologio = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Gives "?" for any family other than IPv4 or IPv6.
std::string IndirizzoDi(const sockaddr_storage& a) {
    char buf[INET6_ADDRSTRLEN] = "?";
    if (a.ss_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, buf, sizeof buf);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, buf, sizeof buf);
    return buf;
}

// The open connections, so that a stop can end them all.
struct Attive {
    // Guards fd; every thread's removal goes through it.
    std::mutex m;
    std::condition_variable cv;
    std::set<int> fd;
};

void Avvia(int c, const std::string& indirizzo, const Servizio& servizio, Attive& attive) {
    {
        std::lock_guard<std::mutex> l(attive.m);
        // With a cap of 64 and 64 open, the 65th client gets 503 and is closed without a thread.
        if (attive.fd.size() >= static_cast<std::size_t>(servizio.massimeConnessioni)) {
            RifiutaConnessione(c, 503);
            ::close(c);
            return;
        }
        attive.fd.insert(c);
    }
    // Closes under the lock, so FermaTutte never shuts down a number that was closed and perhaps
    // reused.
    auto fine = [c, &attive] {
        std::lock_guard<std::mutex> l(attive.m);
        attive.fd.erase(c);
        ::close(c);
        attive.cv.notify_all();
    };
    try {
        std::thread([c, indirizzo, &servizio, fine] {
            ServiConnessione(c, indirizzo, *servizio.file, servizio.limiti);
            fine();
        }).detach();
    } catch (const std::system_error&) {
        RifiutaConnessione(c, 503);
        fine();
    }
}

bool FermaTutte(Attive& attive) {
    std::unique_lock<std::mutex> l(attive.m);
    // Shutting down wakes each thread's blocked read or write; each thread then closes its own
    // descriptor.
    for (int c : attive.fd) ::shutdown(c, SHUT_RDWR);
    // False if connections are still open after 5 seconds.
    return attive.cv.wait_for(l, 5s, [&] { return attive.fd.empty(); });
}

}  // namespace

int Ascolta(const std::string& indirizzo, int& porta, std::string& errore) {
    addrinfo chiesto{}, *trovati = nullptr;
    chiesto.ai_family = AF_UNSPEC;
    chiesto.ai_socktype = SOCK_STREAM;
    chiesto.ai_flags = AI_PASSIVE;
    // Port 0 lets the system choose one.
    if (int e = getaddrinfo(indirizzo.c_str(), std::to_string(porta).c_str(), &chiesto, &trovati)) {
        errore = gai_strerror(e);
        return -1;
    }
    int fd = -1;
    // Kept only when the list is empty or every socket() fails; a failing bind or listen replaces
    // it.
    errore = "nessun indirizzo";
    for (addrinfo* a = trovati; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        int si = 1;
        // Lets a restart bind the port even while old connections are still in TIME_WAIT.
        if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
        if (fd >= 0 && (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 128) != 0)) {
            errore = std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(trovati);
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    // Reads back the real port, so a caller that passed 0 learns it. On failure porta stays as it
    // was.
    if (fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(a).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(a).sin_port);
    return fd;
}

bool ServiFinoAllArresto(int ascolto, int segnali, const Servizio& servizio) {
    Attive attive;
    const auto fine = Orologio::now() + std::chrono::seconds(servizio.durataS);
    for (;;) {
        int attesa = -1;
        if (servizio.durataS > 0) {
            auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fine - Orologio::now()).count();
            if (resta <= 0) break;
            // Wakes at least every second and never past the deadline, e.g. 2500 ms left gives
            // 1000.
            attesa = static_cast<int>(std::min<long long>(resta, 1000));
        }
        pollfd p[2] = {{ascolto, POLLIN, 0}, {segnali, POLLIN, 0}};
        int n = ::poll(p, 2, attesa);
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        // The signal is checked first, so a stop wins over a client waiting to be accepted.
        if (p[1].revents) break;
        sockaddr_storage a{};
        socklen_t l = sizeof a;
        int c = ::accept4(ascolto, reinterpret_cast<sockaddr*>(&a), &l, SOCK_CLOEXEC);
        if (c >= 0) {
            Avvia(c, IndirizzoDi(a), servizio, attive);
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: let the running connections end some.
            std::this_thread::sleep_for(50ms);
        }
    }
    ::close(ascolto);
    // The listening socket is already closed here, so no new client queues during the wait.
    return FermaTutte(attive);
}

}  // namespace server
