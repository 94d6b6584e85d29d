/*
 * Serves the files below one folder in answer to HTTP requests. A request path is first mapped to
 * a host file and kept inside the folder twice over: ".." is refused outright, and the resolved
 * real path must lie under the folder's real path. The file is then opened and described by an
 * ETag and a Last-Modified date. A Range header is honoured only when If-Range is absent or
 * matches, and it turns the answer into a 206 or a 416. The open descriptor travels inside the
 * Risposta as a shared FileAperto, so the bytes are read when the answer is sent, not here.
 */
#include "FileStatici.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>

#include "Intervallo.h"

namespace server {

namespace {

// realpath resolves links, "." and "..". The result is an empty string when the path does not
// exist or cannot be resolved, and FileDi then treats it as nothing servable.
std::string Reale(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// The host file a request path names, or empty when it names nothing
// servable: ".." never climbs, and links may not lead out of the folder.
std::string FileDi(const std::string& radice, const std::string& radiceReale, const std::string& percorso) {
    // Only absolute request paths are taken. An empty real root, meaning the folder could not be
    // resolved at construction, refuses every request.
    if (percorso.empty() || percorso[0] != '/' || radiceReale.empty()) return "";
    std::string host = radice;
    std::size_t i = 1;
    // The loop runs while `i <= size` so that the last segment after the final slash is also read.
    // For "/a//b/" it adds "a" and "b", and the empty segments are skipped.
    while (i <= percorso.size()) {
        std::size_t j = percorso.find('/', i);
        if (j == std::string::npos) j = percorso.size();
        std::string parte = percorso.substr(i, j - i);
        i = j + 1;
        if (parte.empty() || parte == ".") continue;
        // A ".." rejects the whole path instead of being dropped, so "/x/../y" is a 404 even when
        // y exists. A backslash or a NUL, which %XX decoding can produce, is rejected too.
        if (parte == ".." || parte.find('\\') != std::string::npos || parte.find('\0') != std::string::npos) return "";
        host += "/" + parte;
    }
    // Resolving the joined path catches symbolic links whose target lies outside the folder.
    std::string reale = Reale(host);
    // The real path must be longer than the root and continue with '/'. This keeps a sibling
    // "/srv/www2" from passing for the root "/srv/www". It also means the request "/" resolves to
    // the root itself and gets an empty result.
    if (reale.size() <= radiceReale.size() || reale.compare(0, radiceReale.size(), radiceReale) != 0 ||
        reale[radiceReale.size()] != '/')
        return "";
    return host;
}

// Formats a time in the date form HTTP headers use, always in GMT through gmtime_r. For example, t
// = 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string DataHttp(std::time_t t) {
    static const char* giorni[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* mesi[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm g{};
    gmtime_r(&t, &g);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", giorni[g.tm_wday], g.tm_mday, mesi[g.tm_mon],
                  g.tm_year + 1900, g.tm_hour, g.tm_min, g.tm_sec);
    return buf;
}

// Changes with any rewrite of the file (inode, size, time to the
// nanosecond), so that If-Range never joins two versions.
std::string EtagDi(const struct stat& st) {
    char buf[96];
    // The fields are written in hex inside double quotes. Inode 26, size 1024, seconds 16 and 5
    // nanoseconds give "\"1a-400-10.5\"".
    std::snprintf(buf, sizeof buf, "\"%llx-%llx-%llx.%lx\"", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec));
    return buf;
}

}  // namespace

// Takes the text after the last dot and lower-cases it, so "A.PNG" gives image/png. A name with no
// dot, or an unknown extension, gives application/octet-stream.
std::string TipoContenuto(const std::string& nome) {
    auto punto = nome.rfind('.');
    std::string ext = punto == std::string::npos ? "" : nome.substr(punto + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "php" || ext == "html" || ext == "htm") return "text/html; charset=utf-8";
    if (ext == "txt") return "text/plain; charset=windows-1252";
    if (ext == "zip") return "application/zip";
    if (ext == "ttf") return "font/ttf";
    if (ext == "css") return "text/css";
    if (ext == "png") return "image/png";
    if (ext == "gif") return "image/gif";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// The real root is resolved once, here. A folder created or moved later is not seen by this
// object.
FileStatici::FileStatici(std::string radice) : radice_(std::move(radice)), radiceReale_(Reale(radice_)) {}

Risposta FileStatici::Servi(const Richiesta& richiesta) const {
    std::string host = FileDi(radice_, radiceReale_, richiesta.percorso);
    // O_NONBLOCK keeps the open of a FIFO from hanging; the S_ISREG test below then refuses it
    // anyway.
    int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // The descriptor is wrapped before any early return, so it is closed on the 404 path as well.
    // A -1 from a failed open is left alone by FileAperto.
    auto file = std::make_shared<FileAperto>(fd);
    struct stat st {};
    // Directories, devices and FIFOs all get the same 404 as a missing file.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return RispostaDiTesto(404, "404 Not Found\n");
    const auto dimensione = static_cast<std::uint64_t>(st.st_size);
    const std::string etag = EtagDi(st);
    // Last-Modified carries whole seconds only. An If-Range date must match this exact text.
    const std::string modificato = DataHttp(st.st_mtim.tv_sec);
    Risposta risposta;
    risposta.Intestazione("ETag", etag);
    risposta.Intestazione("Last-Modified", modificato);
    risposta.Intestazione("Accept-Ranges", "bytes");

    Intervallo intervallo;
    if (richiesta.Ha("Range")) {
        std::string se = richiesta.Intestazione("If-Range");
        // When If-Range names another version, the Range header is ignored and the whole file goes
        // out as 200, not as an error.
        if (se.empty() || se == etag || se == modificato)
            intervallo = LeggiIntervallo(richiesta.Intestazione("Range"), dimensione);
    }
    if (intervallo.tipo == Intervallo::Tipo::Insoddisfacibile) {
        risposta.codice = 416;
        risposta.Intestazione("Content-Range", "bytes */" + std::to_string(dimensione));
        risposta.Intestazione("Content-Type", "text/plain");
        return risposta;
    }
    risposta.Intestazione("Content-Type", TipoContenuto(host));
    // Sharing the FileAperto keeps the descriptor open until the sender has finished with it.
    risposta.file = file;
    risposta.lunghezza = dimensione;
    if (intervallo.tipo == Intervallo::Tipo::Parte) {
        risposta.codice = 206;
        risposta.inizio = intervallo.inizio;
        // The range end is inclusive, so "bytes=0-99" gives a length of 100.
        risposta.lunghezza = intervallo.fine - intervallo.inizio + 1;
        risposta.Intestazione("Content-Range", "bytes " + std::to_string(intervallo.inizio) + "-" +
                                                   std::to_string(intervallo.fine) + "/" + std::to_string(dimensione));
    }
    return risposta;
}

}  // namespace server
