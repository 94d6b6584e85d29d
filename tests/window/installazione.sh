#!/usr/bin/env bash
# A whole installation in the real window, as a person does it: choose
# "Versione ESTESA", press INSTALLA, wait, confirm the completion message
# with a click on its OK button. Then the drive holds the product, the registered components,
# both shortcuts, the font and its registry value, the ESTESA marker; the
# installer's folder holds nothing but the installer.
source "$(dirname "$0")/comune.sh"
avvia_xvfb
avvia_server
prepara_drive
avvia_installatore

scegli_estesa
installa_e_attendi 'NOCE' 120 || fallito "no completion message"
schermata "$SCHERMATE/installazione-fine.png"
echo "screenshot: $SCHERMATE/installazione-fine.png"
conferma_completamento
controlla_installazione_estesa
echo "whole installation: ok"
