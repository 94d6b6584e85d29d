// Start-up: Form_Load before the window is shown, Form_Activate once it is.
#include "frmPrincipale.h"
#include "platform/mdlLogInstallazione.h"
#include "platform/mdlSystemInfo.h"

namespace noce {

// Only an image control is resized to its picture, at 15 twips a pixel; a 73×25 picture gives
// 1095×375 twips. Picture boxes, and calls with a null picture, keep their size.
void frmPrincipale::AssegnaImmagine(Controllo& c, const Immagine* immagine) {
    c.Picture = immagine;
    if (c.Tipo == TipoControllo::Immagine && immagine) {
        c.Width = immagine->larghezza * TwipsPerPixel;
        c.Height = immagine->altezza * TwipsPerPixel;
    }
}

void frmPrincipale::Form_Load() {
    LeggiCartelle();

    // The buttons take pictures 0 and 2, the unlit INSTALLA and ESCI.
    AssegnaImmagine(ImgTasto[0], PicImmTasto[0].Picture);
    AssegnaImmagine(ImgTasto[1], PicImmTasto[2].Picture);

    RichiestaHttp = std::make_unique<WinHttpRequest>();

    DirFiles = CartellaInstallatore() + "\\files";
    if (!sistema::EsisteCartella(DirFiles)) sistema::CreaCartella(DirFiles);

    sistema::ScriviTesto(DirFiles + "\\logInstallazione.txt", "");
    ScriviLog("Inizio procedura");

    // The strip is as wide as its 1386-pixel picture and is aligned to the right edge of
    // picConteiner. Its Left is negative when the container is narrower.
    picInterno.Width = 1386.0 * TwipsPerPixel;
    picInterno.Left = picConteiner.Width - picInterno.Width;

    const auto versione = sistema::VersioneProgramma();
    Caption = "NOCE Installazione " + std::to_string(versione.maggiore) + "." + std::to_string(versione.revisione);

    VersioneSO.dwOSVersionInfoSize = 148;
    sistema::GetVersionExA(VersioneSO);

    // With neither platform id, the caption keeps whatever it already held. With NT 6.1 the result
    // is " Windows 6.1  - NT", with two spaces.
    if (VersioneSO.dwPlatformId == sistema::PiattaformaWin32Windows) lblSO.Caption = " - 95";
    if (VersioneSO.dwPlatformId == sistema::PiattaformaWin32NT) lblSO.Caption = " - NT";
    lblSO.Caption = " Windows " + std::to_string(VersioneSO.dwMajorVersion) + "." +
                    std::to_string(VersioneSO.dwMinorVersion) + " " + lblSO.Caption;

    picInformazioni.Left = 0;
    picInformazioni.Top = 0;
    picInformazioni.Width = Width;
    // The notice stops at the top of the exit button, so ESCI stays uncovered and clickable.
    picInformazioni.Height = ImgTasto[1].Top;
    lblInformazioni.Width = picInformazioni.Width - lblInformazioni.Left;
}

void frmPrincipale::Form_Activate() {
    // With administrator rights nothing changes and the installer stays as loaded.
    if (sistema::IsNTAdmin(0, nullptr) != 0) return;
    // The help label stays on the notice on the systems its page is about,
    // so the person who lacks the rights there can learn how to get them.
    lblCliccaQui.Visible = VersioneSO.dwMajorVersion == 6;
    lblInformazioni.Caption = "Il programma di installazione\r\ndeve essere avviato come amministratore.";
    picInformazioni.Visible = true;
    // Only INSTALLA is hidden, so the person can still leave through ESCI.
    ImgTasto[0].Visible = false;
}

}  // namespace noce
