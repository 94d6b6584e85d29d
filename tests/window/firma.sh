#!/usr/bin/env bash
# The publisher's signature in the real window, in the two places a person
# meets it. A downloader altered on the server: the bootstrap's box, titled
# with the program's name, and its log record name the file and the reason;
# nothing stays under scaricatore.exe. An archive kept from an earlier
# attempt and altered since, answered No: the cycle's box for a failed
# archive fetch; the archive is gone and nothing was unpacked or installed.
source "$(dirname "$0")/comune.sh"
avvia_xvfb
contenuto=$PROVA_TMP/contenuto
cp -r "$NOCE_BUILD/server-content" "$contenuto"
printf 'X' | dd of="$contenuto/download/scaricatore.exe" bs=1 seek=4096 conv=notrunc status=none
avvia_server "$contenuto"
prepara_drive
avvia_installatore

installa_e_attendi NoceInstallazione 60 || fallito "no failure box for the altered downloader"
premi_tasto "$RIQUADRO" Return
attendi_fine 10 || fallito "the program did not end after the downloader was refused"
log_record | grep -qxF -- "-2147220991.86 Firma di scaricatore.exe non valida: il contenuto non corrisponde alla firma" ||
    fallito "the log does not say why: $(log_record | tail -3)"
[[ "$(ls "$NOCE_DRIVE_C/Setup")" == $'NoceInstallazione\nfiles' ]] ||
    fallito "left in C:\\Setup: $(ls "$NOCE_DRIVE_C/Setup")"
echo "altered downloader: ok"

ferma "$PID_SERVER"
avvia_server_senza_archivio "$NOCE_BUILD/server-content"
drive_nuovo
archivio_conservato_alterato "$NOCE_BUILD/server-content"
avvia_installatore
installa_e_attendi NOCE 60 || fallito "no archive question"
premi_tasto "$RIQUADRO" Right
premi_tasto "$RIQUADRO" Return
riquadro=$(attendi_finestra '^NOCE Installazione$' 60) || fallito "no failed-fetch box for the kept archive"
sleep 0.3
premi_tasto "$riquadro" Return
attendi_fine 10 || fallito "the program did not end after the archive was refused"
archivio_rifiutato
echo "altered kept archive: ok"
