#!/usr/bin/env bash
# Without administrator rights, under Wine: the tests' own advpack.dll
# beside the installer says no, as Windows does for a person without them
# (Wine's says yes to every process). The white notice covers the upper
# part of the window with its two lines and the help label (Windows 6.x),
# INSTALLA is hidden, the help label underlines under the pointer, which
# becomes the design's hand, and loses the underline over the notice text;
# ESCI still ends the program.
source "$(dirname "$0")/comune.sh"
stub="$NOCE_BUILD_WIN/tests/wine-window/advpack.dll"
[[ -f "$stub" ]] || fallito "no $stub: build build-win"
avvia_xvfb
# Windows 7: the help label shows on the notice of a 6.x system.
versione_wine win7
prepara_drive
cp "$stub" "$NOCE_DRIVE_C/Setup/"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;advpack=n,b"
avvia_installatore
shot="$SCHERMATE/wine-rifiutato.png"
schermata_finestra "$shot"
echo "screenshot: $shot"

atteso_pixel "$shot" 2 2 "255,255,255" "notice panel"
atteso_pixel "$shot" 460 150 "255,255,255" "notice panel's right end"
atteso_pixel "$shot" 200 165 "$SFONDO" "below the notice"
atteso_pixel "$shot" "$INSTALLA_X" "$INSTALLA_Y" "$SFONDO" "INSTALLA hidden"
atteso_pixel "$shot" "$ESCI_X" "$ESCI_Y" "$CORNICE_NORMALE" "ESCI shown"
controlla_regioni "$shot" <<'TABELLA'
100 16 300 20 0,0,128 150 first line of the notice
40 36 400 20 0,0,128 150 second line of the notice
8 104 185 13 0,0,128 100 help label
8 168 120 18 0,0,128 30 operating-system line below the notice
TABELLA

# underline: the bottom rows of the help label
sotto() { conta_colore "$1" 8 113 185 4 0,0,128; }
prima=$(sotto "$shot")
PUNTATORE="$NOCE_BUILD/tests/window/puntatore"
punta 60 110
mano=$("$PUNTATORE")
[[ "$mano" == "32x32 10,1" ]] || fallito "over the help label the pointer is $mano, not the design's 32 x 32 hand"
schermata_finestra "$PROVA_TMP/sopra.png"
dopo=$(sotto "$PROVA_TMP/sopra.png")
((dopo - prima >= 100)) || fallito "help label not underlined under the pointer ($prima -> $dopo)"
# the bare notice panel removes it, and the hand goes
punta 420 60
schermata_finestra "$PROVA_TMP/pannello.png"
tolto=$(sotto "$PROVA_TMP/pannello.png")
((tolto - prima < 20)) || fallito "underline stayed over the notice panel ($tolto)"
[[ "$("$PUNTATORE")" != "$mano" ]] || fallito "the hand stayed outside the help label"

clicca $((ESCI_X + 30)) $((ESCI_Y + 12)) 0
attendi_fine 10 || fallito "ESCI did not end the program"
[[ "$(log_record)" == $'Inizio procedura\nPremuto \'Esci\'' ]] || fallito "log: $(log_record)"
echo "refused state under Wine: ok"
