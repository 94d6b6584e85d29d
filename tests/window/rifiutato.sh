#!/usr/bin/env bash
# Without administrator rights: the white notice covers the upper part of
# the window with its two lines and the help label (Windows 6.x), INSTALLA
# is hidden, the help label underlines under the pointer and loses it over
# the notice text, and ESCI still ends the program.
source "$(dirname "$0")/comune.sh"
avvia_xvfb
prepara_drive Administrator=no
avvia_installatore
sleep 0.5
shot="$SCHERMATE/rifiutato.png"
schermata_finestra "$shot"
echo "screenshot: $shot"

controlla_rifiutato "$shot"
echo "refused state: ok"
