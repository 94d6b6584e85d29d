// The three fetches through the downloader: each starts scaricatore.exe on
// its own and returns; the cycle learns the outcome from the marker.
#include "app/frmPrincipale.h"
#include "platform/mdlLogInstallazione.h"

namespace noce {

namespace {

// Title used only by the two boxes of ScaricoZip; the boxes of the other two fetches pass none.
constexpr const char* TitoloArchivio = "NOCE";

}  // namespace

// Starts the downloader on lista.txt and returns at once; when a list is already there and the
// person answers No, no process starts and the phase moves straight on, with the kept flag
// recording that choice.
void frmPrincipale::ScaricoLista() {
    try {
        const std::string cartella = CartellaInstallatore();
        if (sistema::EsisteFile(cartella + "\\lista.txt")) {
            if (MsgBox("File lista già presente, lo scarico di nuovo?", Pulsanti::SiNo, Icona::Domanda) == vbNo) {
                // The list that is there is used; the cycle goes on with
                // the extractor instead of waiting for a fetch never made.
                FaseCiclo = fase::ScaricaEstrattore;
                conservati_.lista = true;
                return;
            }
        }
        // The logged line is the very command passed to AvviaProgramma just below; of the three
        // fetches only this one logs its command.
        ScriviLog(cartella + "\\scaricatore.exe -download/lista.txt -" + cartella + "\\lista.txt");
        scaricatore_ =
            sistema::AvviaProgramma(cartella + "\\scaricatore.exe -download/lista.txt -" + cartella + "\\lista.txt",
                                    sistema::StileFinestra::RidottaAttiva);
    } catch (const std::exception& e) {
        // The checkpoint is empty: these fetches set no progress mark of their own, unlike
        // ScaricoScaricatore.
        FallimentoScarico("ScaricoLista", "", e);
    }
}

void frmPrincipale::ScaricoUnZip() {
    try {
        const std::string cartella = CartellaInstallatore();
        lblScritta[1].Caption = "Scarico UnZip";
        ui.DoEvents();
        if (sistema::EsisteFile(cartella + "\\unzip.exe")) {
            if (MsgBox("Scompattatore già presente, lo scarico di nuovo?", Pulsanti::SiNo, Icona::Domanda) == vbNo) {
                // As for the list: the extractor that is there is used.
                FaseCiclo = fase::ScaricaArchivio;
                conservati_.estrattore = true;
                return;
            }
        }
        // The new process handle replaces whatever scaricatore_ held, and this method does not
        // wait on it.
        scaricatore_ =
            sistema::AvviaProgramma(cartella + "\\scaricatore.exe -download/unzip.exe -" + cartella + "\\unzip.exe",
                                    sistema::StileFinestra::RidottaAttiva);
    } catch (const std::exception& e) {
        FallimentoScarico("ScaricoUnZip", "", e);
    }
}

void frmPrincipale::ScaricoZip() {
    try {
        const std::string cartella = CartellaInstallatore();
        lblScritta[1].Caption = "Scarico Archivio Zip";
        // Stays 0 when no transito.zip exists, so the test below lets the fetch go ahead; only an
        // explicit No skips it.
        int risposta = 0;
        if (sistema::EsisteFile(cartella + "\\transito.zip")) {
            risposta = MsgBox("E' già presente il file transito.zip.\r\nScaricarlo di nuovo?", Pulsanti::SiNo,
                              Icona::Nessuna, TitoloArchivio);
            if (risposta == vbYes) {
                // A Yes removes the old archive before the fetch; if it is still there afterwards,
                // the person is told and ui.End is called.
                sistema::EliminaFile(cartella + "\\transito.zip");
                if (sistema::EsisteFile(cartella + "\\transito.zip")) {
                    MsgBox("Non è stato possibile sostituire il file transito.zip.\r\nImpossibile preoseguire.",
                           Pulsanti::OK, Icona::Stop, TitoloArchivio);
                    ui.End();
                }
            }
        }
        ui.DoEvents();
        // Example: an existing archive and the answer No give vbNo, so the phase goes to Estrai
        // with the archive marked kept and no downloader started.
        if (risposta == vbNo) {
            ScriviLog("Non scarico");
            FaseCiclo = fase::Estrai;
            conservati_.archivio = true;
            return;
        }
        scaricatore_ = sistema::AvviaProgramma(
            cartella + "\\scaricatore.exe -download/FulcroNoceFiles.zip -" + cartella + "\\Transito.zip",
            sistema::StileFinestra::RidottaAttiva);
    } catch (const std::exception& e) {
        FallimentoScarico("ScaricoZip", "", e);
    }
}

}  // namespace noce
