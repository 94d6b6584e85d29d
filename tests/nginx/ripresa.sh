#!/usr/bin/env bash
# A download of the archive that nginx drops halfway (a fast shutdown cuts
# the connection) is resumed by the downloader once nginx is back: a range
# request from where it stopped, answered 206, and the file whole and
# exact, with compression on as a publisher may leave it.
source "$(dirname "$0")/../window/comune.sh"
source "$(dirname "$0")/nginx.sh"

albero="$PROVA_TMP/albero"
cp -r "$NOCE_BUILD/server-content" "$albero"
archivio="$albero/download/FulcroNoceFiles.zip"
head -c $((24 * 1024 * 1024)) /dev/urandom >"$archivio"
minisign -S -s "$NOCE_BUILD/firma/demo.key" -m "$archivio" >/dev/null
dimensione=$(stat -c %s "$archivio")
# Slow enough to be caught halfway.
lento="limit_rate 4m;"

mkdir -p "$NOCE_DRIVE_C/Setup"
cp "$NOCE_BUILD/scaricatore.exe" "$NOCE_DRIVE_C/Setup/"
avvia_nginx "$albero" on "$lento"
(cd "$NOCE_DRIVE_C/Setup" && NOCE_SCARICO_PAUSA_MS=200 NOCE_SCARICO_TENTATIVI=30 \
    exec ./scaricatore.exe -download/FulcroNoceFiles.zip '-C:\Setup\Transito.zip') &
PID_INST=$!

# nginx goes down once a quarter of the archive has arrived.
arrivati=0
for ((i = 0; i < 300; i++)); do
    arrivati=$(stat -c %s "$NOCE_DRIVE_C"/Setup/.scarico-*.tmp 2>/dev/null | head -n1 || true)
    ((${arrivati:-0} >= dimensione / 4)) && break
    sleep 0.05
done
((${arrivati:-0} >= dimensione / 4)) || fallito "the archive did not start arriving ($arrivati bytes)"
((arrivati < dimensione)) || fallito "the archive arrived before nginx could be stopped"
ferma_nginx
sleep 1
avvia_nginx "$albero" on "$lento"

attendi_fine 60 || fallito "the downloader did not end"
marcatore=$(tr -d '\r' <"$NOCE_DRIVE_C/Setup/scaricoincorso.max")
[[ "${marcatore%%,*}" == 1 ]] || fallito "status marker '$marcatore': $(cat "$NOCE_DRIVE_C/Setup/LogScarico.txt")"
cmp -s "$archivio" "$NOCE_DRIVE_C/Setup/Transito.zip" || fallito "the resumed archive differs from the served one"

# request|status|range|content-encoding|content-type|bytes|host
ripresa=$(log_nginx | grep '^GET /download/FulcroNoceFiles.zip HTTP/1.1|206|bytes=' | head -n1)
[[ -n "$ripresa" ]] || fallito "no range request answered 206:"$'\n'"$(log_nginx)"
da=$(cut -d'|' -f3 <<<"$ripresa" | sed 's/^bytes=\([0-9]*\)-.*/\1/')
((da > 0 && da < dimensione)) || fallito "resumed from byte $da of $dimensione"
inviati=$(log_nginx | awk -F'|' '/^GET \/download\/FulcroNoceFiles.zip / { s += $6 } END { print s + 0 }')
((inviati < dimensione * 3 / 2)) || fallito "$inviati bytes sent for an archive of $dimensione: started again"
[[ "$(cut -d'|' -f4 <<<"$ripresa")" == - ]] || fallito "the resumed range came compressed"
echo "dropped after $arrivati bytes, resumed from $da: ok"
