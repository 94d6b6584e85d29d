#!/usr/bin/env bash
# The window from the keyboard alone, as a person who cannot use a mouse
# drives it: a whole installation of "Versione ESTESA" in which no key
# does anything after the cycle's first tick, and the refused state, where
# only the help label and ESCI take the focus.
source "$(dirname "$0")/comune.sh"
avvia_xvfb
avvia_server
prepara_drive
installa_da_tastiera tastiera.png
echo "installation from the keyboard: ok"
rifiutato_da_tastiera tastiera-rifiutato.png
echo "refused state from the keyboard: ok"
