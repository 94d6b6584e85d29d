#include "mdlFont.h"

#include "Sistema.h"
#include "mdlLogInstallazione.h"
#include "mdlSystemInfo.h"

namespace noce {

namespace {
std::int64_t batchInCorso = 0;
std::string fontDelBatch;

std::string RigaXcopy(const std::string& cartella, const std::string& nomeFont) {
    return "XCOPY \"" + cartella + nomeFont + "\" %systemroot%\\fonts /Y /C";
}
}  // namespace

void InstallaFont(std::string& cartellaOrigine, std::string& nomeFont) {
    if (cartellaOrigine.empty() || cartellaOrigine.back() != '\\') cartellaOrigine += "\\";
    // DirFiles is the installer's folder + "\files", set at start-up.
    std::string batch = DirFiles + "\\InstallFont.bat";
    std::string riga2 =
        "REG ADD \"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\" /v \"Fulcro (True Type)\" "
        "/t REG_SZ /d \"" +
        nomeFont + "\" /f";
    // The command interpreter reads a batch file in the console's code
    // page, not the ANSI one: the folder is written as that code page has
    // it, or by its short name when it holds characters the page lacks
    // ("C:\Users\Public\L’archivio", a name in Cyrillic). A folder that
    // can be named neither way is not handed to a batch that would
    // register a font it could not copy.
    auto testo = sistema::InCodificaConsole(RigaXcopy(cartellaOrigine, nomeFont) + "\r\n" + riga2 + "\r\n");
    if (!testo)
        testo = sistema::InCodificaConsole(RigaXcopy(sistema::PercorsoCorto(cartellaOrigine), nomeFont) + "\r\n" +
                                           riga2 + "\r\n");
    if (!testo) throw ErroreDi(err::PercorsoNonTrovato);
    sistema::SalvaBytes(batch, *testo);
    batchInCorso = sistema::AvviaProgramma(batch, sistema::StileFinestra::RidottaAttiva);
    fontDelBatch = nomeFont;
}

void AttendiFineInstallaFont() {
    if (batchInCorso == 0) return;
    const bool finito = sistema::AttendiProgramma(batchInCorso, AttesaMassimaFontMs);
    batchInCorso = 0;
    if (!finito) {
        ScriviLog("Installazione del font non terminata dopo " + std::to_string(AttesaMassimaFontMs / 1000) +
                  " secondi: proseguo");
        return;
    }
    // The batch's outcome is not its exit status (XCOPY /C goes on after
    // an error, REG ADD writes the value anyway): the font is in place or
    // it is not.
    if (!sistema::EsisteFile(DirFonts + "\\" + fontDelBatch))
        ScriviLog("Font non installato: manca " + DirFonts + "\\" + fontDelBatch);
}

}  // namespace noce
