/*
 * Maps runtime error numbers to their Italian texts, and turns any caught exception into the
 * number and text a trap reports.
 */
#include "Errori.h"

#include <new>

namespace noce {

std::string DescrizioneErrore(int numero) {
    switch (numero) {
    case err::ChiamataNonValida:
        return "Chiamata di routine o argomento non validi";
    case err::Overflow:
        return "Overflow";
    case err::MemoriaInsufficiente:
        return "Memoria esaurita";
    case err::FileNonTrovato:
        return "Impossibile trovare il file";
    case err::FileGiaAperto:
        return "File già aperto";
    case err::DiscoPieno:
        return "Disco pieno";
    case err::InputOltreFine:
        return "Input oltre la fine del file";
    case err::AutorizzazioneNegata:
        return "Autorizzazione negata";
    case err::ErroreAccesso:
        return "Errore di accesso al percorso/file";
    case err::PercorsoNonTrovato:
        return "Impossibile trovare il percorso";
    case err::ProgrammaNonValido:
        return "Applicazione Win32 non valida";
    // Any number not listed above, such as 1004, gets this general text.
    default:
        return "Errore definito dall'applicazione o dall'oggetto";
    }
}

ErroreRuntime ErroreDi(int numero) { return ErroreRuntime(numero, DescrizioneErrore(numero)); }

ErroreCatturato CatturaErrore(const std::exception& e) {
    // The installer's own errors keep their number and description unchanged.
    if (auto* r = dynamic_cast<const ErroreRuntime*>(&e)) return {r->Numero(), r->Descrizione()};
    // An allocation failure is reported as error 7, "Memoria esaurita".
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return {err::MemoriaInsufficiente, DescrizioneErrore(err::MemoriaInsufficiente)};
    // Any other exception becomes number 1004 and keeps its own what() text.
    return {1004, e.what()};
}

}  // namespace noce
