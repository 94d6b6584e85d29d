#!/usr/bin/env bash
# The Windows window as a screen reader meets it under Wine, read by a
# client of the tests' own from its own process through Active
# Accessibility: the instructions, the version line, each option with its
# state, INSTALLA and ESCI with role and name, what the notice covers
# unseen; the changes announced as they happen during a whole
# installation, started by the tool's own default action on INSTALLA; and
# in the refused state the notice and the help label, with ESCI the only
# button, which the tool can press and no covered control.
source "$(dirname "$0")/comune.sh"
richiede_contenuto_win
[[ -f "$ACCESSIBILE" ]] || fallito "no $ACCESSIBILE: build build-win"
avvia_xvfb
avvia_server "$CONTENUTO_WIN"
prepara_drive
avvia_installatore

# id|role|states|name, as read, and where INSTALLA lies.
confronta_elementi() {
    local letto
    letto=$(leggi_accessibile | tail -n +2 | cut -d'|' -f1-4)
    [[ "$letto" == "$(cat)" ]] || fallito "the screen reader reads:"$'\n'"$letto"
}
confronta_elementi <<'TABELLA'
1|alert|invisible,readonly|lblInformazioni
2|link|invisible,linked|Clicca qui per sapere come fare.
3|statictext|readonly|Premere:
4|statictext|readonly|INSTALLA per installare NOCE,
5|statictext|readonly|ESCI per annullare l'installazione
6|radiobutton|checked,focusable,focused|Versione BASIC
7|radiobutton|focusable|Versione ESTESA
8|statictext|readonly| Windows 10.0  - NT
9|pushbutton|focusable|Installa
10|pushbutton|focusable|Esci
TABELLA
cliente=$(leggi_accessibile | head -n1)
[[ "$cliente" == "client|$FX,$FY,463,224" ]] || fallito "the client area is read as $cliente, at $FX,$FY on the screen"
installa=$(leggi_accessibile | grep '^9|' | cut -d'|' -f5)
[[ "$installa" == "$((FX + INSTALLA_X)),$((FY + INSTALLA_Y)),73,25" ]] || fallito "INSTALLA is read at $installa"

eventi="$PROVA_TMP/eventi"
wine "$ACCESSIBILE" ascolta "$TITOLO" 300 >"$eventi" 2>/dev/null &
for ((i = 0; i < 100; i++)); do
    grep -q listening "$eventi" 2>/dev/null && break
    sleep 0.1
done
premi_tasto "$FIN" Right
sleep 1
risultato=$(wine "$ACCESSIBILE" azione "$TITOLO" 9 2>/dev/null | tr -d '\r')
[[ "$risultato" == 0x00000000 ]] || fallito "the default action on INSTALLA answered $risultato"
RIQUADRO=$(attendi_finestra '^NOCE$' 240) || fallito "no completion box"
conferma_riquadro "$RIQUADRO"
attendi_fine 60 || fallito "the program did not end after the completion box"
sul_drive 'C:\Noce\NoceImpostaEstesa.fulcro' >/dev/null || fallito "the completion did not record ESTESA"
for ((i = 0; i < 50; i++)); do
    jobs -r | grep -q . || break
    sleep 0.1
done
tr -d '\r' <"$eventi" >"$eventi.txt"
# Each announcement that must have been heard: a pattern for event|id|name.
while read -r atteso; do
    grep -qE "^$atteso\$" "$eventi.txt" || fallito "not announced: $atteso; heard:"$'\n'"$(cat "$eventi.txt")"
done <<'TABELLA'
statechange\|7\|Versione ESTESA
focus\|7\|Versione ESTESA
namechange\|3\|Attendere\.\.\.
liveregionchanged\|3\|Attendere\.\.\.
namechange\|4\|Scarico lista
hide\|5\|.*
hide\|9\|Installa
hide\|10\|Esci
statechange\|6\|Versione BASIC
show\|5\|.*
namechange\|5\|[cC]:\\.*
TABELLA
echo "the installation as a screen reader hears it: ok"

prepara_rifiutato
avvia_installatore
confronta_elementi <<'TABELLA'
1|alert|readonly|Il programma di installazione deve essere avviato come amministratore.
2|link|focusable,focused,linked|Clicca qui per sapere come fare.
3|statictext|invisible,readonly|Premere:
4|statictext|invisible,readonly|INSTALLA per installare NOCE,
5|statictext|invisible,readonly|ESCI per annullare l'installazione
6|radiobutton|invisible,checked|Versione BASIC
7|radiobutton|invisible|Versione ESTESA
8|statictext|readonly| Windows 6.1  - NT
9|pushbutton|invisible|Installa
10|pushbutton|focusable|Esci
TABELLA
for coperto in 7 9; do
    risultato=$(wine "$ACCESSIBILE" azione "$TITOLO" $coperto 2>/dev/null | tr -d '\r')
    [[ "$risultato" == 0x80020003 ]] || fallito "the default action on covered element $coperto answered $risultato"
done
wine "$ACCESSIBILE" azione "$TITOLO" 10 >/dev/null 2>&1 || true
attendi_fine 20 || fallito "the default action on ESCI did not end the program"
[[ "$(log_record)" == $'Inizio procedura\nPremuto \'Esci\'' ]] || fallito "log: $(log_record)"
echo "the refused state as a screen reader reads it: ok"
