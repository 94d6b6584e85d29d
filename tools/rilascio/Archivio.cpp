#include "Archivio.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>

namespace rilascio {

namespace {

struct DataDos {
    zip_uint16_t ora, giorno;
};

// The time every entry carries, and the extractor gives every installed
// file: SOURCE_DATE_EPOCH when the publisher sets it, noon of the first day
// of the format's calendar otherwise (no time zone turns it into another
// day). Kept as the wall-clock fields of UTC, so no zone enters the bytes.
DataDos DataVoci() {
    std::tm t{};
    t.tm_year = 80;
    t.tm_mday = 1;
    t.tm_hour = 12;
    if (const char* s = std::getenv("SOURCE_DATE_EPOCH"); s && *s) {
        char* fine = nullptr;
        const long long secondi = std::strtoll(s, &fine, 10);
        const std::time_t quando = static_cast<std::time_t>(secondi);
        std::tm utc{};
        if (*fine == '\0' && secondi >= 315532800 && gmtime_r(&quando, &utc) && utc.tm_year < 208) t = utc;
    }
    return {static_cast<zip_uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2),
            static_cast<zip_uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday)};
}

std::string Errore(zip_t* z) { return zip_error_strerror(zip_get_error(z)); }

}  // namespace

std::string ScriviArchivio(const Prodotto& prodotto, const std::filesystem::path& archivio) {
    int codice = 0;
    // libzip writes beside the target and renames it into place on close.
    zip_t* z = zip_open(archivio.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codice);
        std::string perche = archivio.string() + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return perche;
    }
    const DataDos data = DataVoci();
    for (const VoceProdotto& v : prodotto.voci) {
        zip_int64_t indice;
        if (v.cartella) {
            indice = zip_dir_add(z, v.nome.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* sorgente = zip_source_file(z, v.percorso.c_str(), 0, -1);
            indice = sorgente ? zip_file_add(z, v.nome.c_str(), sorgente, ZIP_FL_ENC_UTF_8) : -1;
            if (sorgente && indice < 0) zip_source_free(sorgente);
        }
        const zip_uint32_t modo = v.cartella ? S_IFDIR | 0755 : S_IFREG | (v.eseguibile ? 0755 : 0644);
        if (indice < 0 || zip_file_set_dostime(z, indice, data.ora, data.giorno, 0) < 0 ||
            zip_file_set_external_attributes(z, indice, 0, ZIP_OPSYS_UNIX, modo << 16) < 0 ||
            (!v.cartella && zip_set_file_compression(z, indice, ZIP_CM_DEFLATE, 9) < 0)) {
            std::string perche = v.nome + ": " + Errore(z);
            zip_discard(z);
            return perche;
        }
    }
    // The files are read here; one that changed or went away since it was
    // listed fails the whole archive, and nothing is left under its name.
    if (zip_close(z) < 0) {
        std::string perche = archivio.string() + ": " + Errore(z);
        zip_discard(z);
        return perche;
    }
    return {};
}

}  // namespace rilascio
