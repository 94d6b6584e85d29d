/*
 * Builds the main form over a fresh test drive: the constructor puts C:\Setup in
 * NOCE_CARTELLA_PROGRAMMA, applies the machine settings and seeds the Setup folder before the form
 * exists, Avvia runs load then activate, and Log parses the log file under Setup/files. The
 * destructor unsets the variable and clears DirFiles, so the tests destroy one window before
 * building the next.
 */
#pragma once
// The window on a fresh test drive, with its installer folder at C:\Setup
// and a scripted user interface.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frmPrincipale.h"
#include "install/AmbienteInstallazione.h"
#include "platform/mdlLogInstallazione.h"
#include "support/DriveDiProva.h"
#include "support/InterfacciaDiProva.h"

namespace noce::prova {

class Finestra {
public:
    explicit Finestra(const posix::ImpostazioniMacchina& macchina = {}) {
        setenv("NOCE_CARTELLA_PROGRAMMA", "C:\\Setup", 1);
        drive.Imposta(macchina);
        // An empty file is enough to make the Setup folder exist.
        drive.Scrivi("Setup/.tieni", "");
        form = std::make_unique<frmPrincipale>(ui);
    }
    ~Finestra() {
        unsetenv("NOCE_CARTELLA_PROGRAMMA");
        DirFiles.clear();
    }
    Finestra(const Finestra&) = delete;
    Finestra& operator=(const Finestra&) = delete;

    void Avvia() {
        form->Form_Load();
        form->Form_Activate();
    }
    std::vector<std::string> Log() const {
        return AmbienteInstallazione::Messaggi(drive.Leggi("Setup/files/logInstallazione.txt"));
    }

    DriveDiProva drive;
    InterfacciaDiProva ui;
    std::unique_ptr<frmPrincipale> form;
};

}  // namespace noce::prova
