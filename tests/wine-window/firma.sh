#!/usr/bin/env bash
# The publisher's signature in Windows' own boxes under Wine. A downloader
# altered on the server: the bootstrap's box, with the program's title,
# names the file and the reason; nothing stays under scaricatore.exe. An
# archive kept from an earlier attempt and altered since, answered No: the
# cycle's box for a failed archive fetch, the archive gone, nothing
# unpacked or installed.
source "$(dirname "$0")/comune.sh"
richiede_contenuto_win
avvia_xvfb
contenuto=$PROVA_TMP/contenuto
cp -r "$CONTENUTO_WIN" "$contenuto"
printf 'X' | dd of="$contenuto/download/scaricatore.exe" bs=1 seek=4096 conv=notrunc status=none
avvia_server "$contenuto"
prepara_drive
avvia_installatore

installa_e_attendi NoceInstallazione 120 || fallito "no failure box for the altered downloader"
testi=$(testi_finestra NoceInstallazione)
[[ "$(tail -n1 <<<"$testi")" == "-2147220991.86 Firma di scaricatore.exe non valida: il contenuto non corrisponde alla firma" ]] ||
    fallito "the box says: $testi"
premi_tasto "$RIQUADRO" Return
attendi_fine 30 || fallito "the program did not end after the downloader was refused"
[[ "$(ls "$NOCE_DRIVE_C/Setup")" == $'NoceInstallazione.exe\nfiles' ]] ||
    fallito "left in C:\\Setup: $(ls "$NOCE_DRIVE_C/Setup")"
echo "altered downloader under Wine: ok"

ferma "$PID_SERVER"
avvia_server_senza_archivio "$CONTENUTO_WIN"
drive_nuovo
archivio_conservato_alterato "$CONTENUTO_WIN"
avvia_installatore
installa_e_attendi NOCE 180 || fallito "no archive question"
domanda=$RIQUADRO
premi_tasto "$domanda" Right
sleep 0.2
premi_tasto "$domanda" Return
riquadro=$(attendi_finestra '^NOCE Installazione$' 120) || fallito "no failed-fetch box for the kept archive"
sleep 0.5
testi=$(testi_finestra "NOCE Installazione")
[[ "$(tail -n1 <<<"$testi")" == "Errore nello scarico dell'archivio." ]] || fallito "the box says: $testi"
premi_tasto "$riquadro" Return
attendi_fine 30 || fallito "the program did not end after the archive was refused"
archivio_rifiutato
echo "altered kept archive under Wine: ok"
