// The readers of the publisher's key and signature files: whatever the
// server sends, a refusal says why, and what is taken holds together.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/firma/Minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return -1;
    const std::string_view testo(reinterpret_cast<const char*>(dati) + 1, n - 1);
    std::string errore;
    using namespace noce::firma;
    if (dati[0] & 1) {
        auto chiave = LeggiChiave(testo, errore);
        if (!chiave && errore.empty()) std::abort();
        if (chiave && TestoId(chiave->id).size() != 16) std::abort();
        return 0;
    }
    auto firma = LeggiFirma(testo, errore);
    if (!firma && errore.empty()) std::abort();
    if (!firma) return 0;
    if (testo.size() > MassimoFirma) std::abort();
    // The trusted comment is one line, and the file it names one field.
    if (firma->commentoFidato.find('\n') != std::string::npos) std::abort();
    if (auto nome = NomeFile(firma->commentoFidato); nome && nome->find('\t') != std::string_view::npos) std::abort();
    return 0;
}
