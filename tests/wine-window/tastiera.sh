#!/usr/bin/env bash
# The Windows window under Wine from the keyboard alone, as a person who
# cannot use a mouse drives it: a whole installation of "Versione ESTESA"
# in which no key does anything after the cycle's first tick, and the
# refused state, where only the help label and ESCI take the focus.
source "$(dirname "$0")/comune.sh"
richiede_contenuto_win
avvia_xvfb
avvia_server "$CONTENUTO_WIN"
prepara_drive
installa_da_tastiera wine-tastiera.png
echo "installation from the keyboard under Wine: ok"
rifiutato_da_tastiera wine-tastiera-rifiutato.png
echo "refused state from the keyboard under Wine: ok"
