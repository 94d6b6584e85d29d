#!/usr/bin/env bash
# Without administrator rights, under Wine: the tests' own advpack.dll
# beside the installer says no, as Windows does for a person without them
# (Wine's says yes to every process), and the window is in the refused
# state as on Linux (tests/window/comune.sh, controlla_rifiutato).
source "$(dirname "$0")/comune.sh"
stub="$NOCE_BUILD_WIN/tests/wine-window/advpack.dll"
[[ -f "$stub" ]] || fallito "no $stub: build build-win"
avvia_xvfb
# Windows 7: the help label shows on the notice of a 6.x system.
versione_wine win7
prepara_drive
cp "$stub" "$NOCE_DRIVE_C/$SETUP/"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;advpack=n,b"
avvia_installatore
shot="$SCHERMATE/wine-rifiutato.png"
schermata_finestra "$shot"
echo "screenshot: $shot"

controlla_rifiutato "$shot"
echo "refused state under Wine: ok"
