// The bootstrap: the downloader comes over one HTTP GET of our own, before
// the cycle's first tick, and its signature over a second; nothing is saved
// as the downloader that the publisher did not sign. Its failure path,
// shared with the three fetches, is FallimentoScarico.cpp.
#include "FileConservato.h"
#include "HostServer.h"
#include "app/frmPrincipale.h"
#include "platform/firma/Verifica.h"
#include "platform/http/CorpoRisposta.h"
#include "platform/mdlLogInstallazione.h"

namespace noce {

namespace {

// The runtime's base for errors an application raises of its own.
constexpr std::int64_t vbObjectError = -2147221504;
// The first of the numbers left to the application itself: a downloader
// without the publisher's signature.
constexpr std::int64_t ErroreFirma = vbObjectError + 513;

constexpr const char* Nome = "scaricatore.exe";

// An error page saved as the downloader would only fail later, and far
// from its cause.
void RispostaBuona(const WinHttpRequest& richiesta, const std::string& prefisso) {
    const int status = richiesta.Status();
    if (status < 200 || status > 299)
        throw ErroreRuntime(vbObjectError + status, prefisso + "Il server ha risposto " + std::to_string(status) + " " +
                                                        richiesta.StatusText());
}

}  // namespace

void frmPrincipale::ScaricoScaricatore() {
    std::string checkpoint;
    // Both requests carry the same six headers, in the same order.
    auto apri = [&](const std::string& percorso) {
        RichiestaHttp->Open("GET", std::string("http://") + HostServer + percorso, false);
        RichiestaHttp->SetRequestHeader(
            "Accept",
            "image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/x-ms-application, application/x-ms-xbap, application/vnd.ms-xpsdocument, "
            "application/xaml+xml, */*");
        RichiestaHttp->SetRequestHeader("Accept-Language", "it");
        RichiestaHttp->SetRequestHeader(
            "User-Agent",
            "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; GTB6.4; .NET CLR 2.0.50727; "
            ".NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)");
        RichiestaHttp->SetRequestHeader("Accept-Encoding", "gzip, deflate");
        RichiestaHttp->SetRequestHeader("Host", HostServer);
        RichiestaHttp->SetRequestHeader("Connection", "Keep-Alive");
    };
    try {
        lblScritta[1].Caption = "Scarico componente";
        ui.DoEvents();
        const std::string percorso = CartellaInstallatore() + "\\scaricatore.exe";
        if (sistema::EsisteFile(percorso)) {
            if (MsgBox("Scaricatore già presente, lo scarico di nuovo?", Pulsanti::SiNo, Icona::Domanda) == vbNo) {
                // The one that is there runs only with the publisher's
                // signature; nothing in this run writes it after this.
                checkpoint = "70";
                ScriviLog("Verifica firma Scaricatore");
                std::string motivo = VerificaConservato(percorso, Nome);
                if (!motivo.empty()) throw ErroreRuntime(ErroreFirma, motivo);
                return;
            }
            // Gone before the request: should the new one fail, nothing is
            // left under the downloader's name.
            sistema::EliminaFile(percorso);
            if (sistema::EsisteFile(percorso + ".minisig")) sistema::EliminaFile(percorso + ".minisig");
        }
        apri("/download/scaricatore.exe");
        ScriviLog("Avvio richiesta scarico UnZip");
        RichiestaHttp->Send();
        checkpoint = "80";
        RispostaBuona(*RichiestaHttp, "");
        // Kept in its anonymous temporary file, which no one else can
        // open, until the signature has passed.
        std::unique_ptr<CorpoRisposta> programma = RichiestaHttp->TakeResponseBody();

        checkpoint = "82";
        const std::string nomeFirma = std::string(Nome) + ".minisig";
        apri("/download/" + nomeFirma);
        ScriviLog("Avvio richiesta firma Scaricatore");
        const std::uint64_t limite = RichiestaHttp->LimiteCorpo;
        RichiestaHttp->LimiteCorpo = firma::MassimoFirma;
        try {
            RichiestaHttp->Send();
        } catch (const ErroreRuntime& e) {
            throw ErroreRuntime(e.Numero(), nomeFirma + ": " + e.Descrizione());
        }
        RichiestaHttp->LimiteCorpo = limite;
        checkpoint = "84";
        RispostaBuona(*RichiestaHttp, nomeFirma + ": ");
        const std::string testoFirma = RichiestaHttp->ResponseBody();

        checkpoint = "86";
        ScriviLog("Verifica firma Scaricatore");
        firma::Verifica verifica(testoFirma, Nome);
        if (verifica.Motivo().empty())
            programma->LeggiAPezzi([&](const char* d, std::size_t n) { verifica.Aggiungi(d, n); });
        if (std::string motivo = verifica.Esito(); !motivo.empty())
            throw ErroreRuntime(ErroreFirma, firma::Descrizione(Nome, motivo));

        checkpoint = "90";
        // Each written beside and renamed into place, the signature first:
        // never a partial program, never one without its signature.
        sistema::SalvaBytes(percorso + ".minisig", testoFirma);
        programma->Salva(percorso);
        checkpoint = "102";
        ScriviLog("Fine scarico Scaricatore");
    } catch (const std::exception& e) {
        FallimentoScarico("ScaricoScaricatore", checkpoint, e);
    }
}

}  // namespace noce
