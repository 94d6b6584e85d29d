#!/usr/bin/env bash
# The site as clients meet it: the types, byte ranges and their If-Range,
# revalidation on every use, no listing and nothing hidden, compression
# only where the publisher turned it on and never on the archive.
source "$(dirname "$0")/../window/comune.sh"
source "$(dirname "$0")/nginx.sh"

albero="$PROVA_TMP/albero"
cp -r "$NOCE_BUILD/server-content" "$albero"
printf 'segreto' >"$albero/download/.da-non-servire"
dimensione=$(stat -c %s "$albero/download/FulcroNoceFiles.zip")

# One request: METHOD PATH [HEADER...]; sets STATO and TESTATA (the headers,
# CR removed).
richiesta() {
    local metodo=$1 percorso=$2 h argomenti=()
    shift 2
    for h in "$@"; do argomenti+=(-H "$h"); done
    if [[ $metodo == HEAD ]]; then argomenti+=(-I); else argomenti+=(-X "$metodo"); fi
    TESTATA=$(curl -s --max-time 10 -o "$PROVA_TMP/corpo" -D - "${argomenti[@]}" \
        "http://$NOCE_SERVER$percorso" | tr -d '\r')
    STATO=$(head -n1 <<<"$TESTATA" | awk '{print $2}')
}

spoglia() { sed 's/^ *//;s/ *$//' <<<"$1"; }

# A table on standard input, a case a line:
#   METHOD PATH | header # header | status | expected header lines (grep -E, #-separated) | absent header lines
controlla_casi() {
    local metodo percorso intestazioni stato attese assenti r
    while IFS='|' read -r metodo intestazioni stato attese assenti; do
        read -r metodo percorso <<<"$metodo"
        stato=$(spoglia "$stato")
        intestazioni=${intestazioni//@ETAG@/$ETAG}
        local lista=()
        IFS='#' read -ra lista <<<"$intestazioni"
        local pulite=() x
        for x in "${lista[@]}"; do
            x=$(spoglia "$x")
            [[ -z "$x" ]] || pulite+=("$x")
        done
        richiesta "$metodo" "$percorso" "${pulite[@]}"
        [[ "$STATO" == "$stato" ]] || fallito "$metodo $percorso (${pulite[*]}): status $STATO, expected $stato"
        IFS='#' read -ra lista <<<"${attese//@DIMENSIONE@/$dimensione}"
        for r in "${lista[@]}"; do
            r=$(spoglia "$r")
            [[ -z "$r" ]] || grep -qiE "^$r" <<<"$TESTATA" || fallito "$metodo $percorso (${pulite[*]}): no header '$r' in:"$'\n'"$TESTATA"
        done
        IFS='#' read -ra lista <<<"$assenti"
        for r in "${lista[@]}"; do
            r=$(spoglia "$r")
            [[ -z "$r" ]] || ! grep -qiE "^$r" <<<"$TESTATA" || fallito "$metodo $percorso (${pulite[*]}): header '$r' in:"$'\n'"$TESTATA"
        done
    done
}

avvia_nginx "$albero" off
richiesta GET /download/FulcroNoceFiles.zip
ETAG=$(awk -F': ' 'tolower($1) == "etag" {print $2}' <<<"$TESTATA")
[[ "$ETAG" == \"* ]] || fallito "the archive has no strong ETag: '$ETAG'"
cmp -s "$PROVA_TMP/corpo" "$albero/download/FulcroNoceFiles.zip" || fallito "the archive came back altered"

controlla_casi <<'CASI'
GET /download/scaricatore.exe |  | 200 | Content-Type: application/octet-stream$ # Cache-Control: no-cache$ # ETag: " # Accept-Ranges: bytes # X-Content-Type-Options: nosniff | Content-Encoding
GET /download/lista.txt |  | 200 | Content-Type: text/plain; charset=windows-1252$ # Cache-Control: no-cache$ |
GET /download/scaricatore.exe.minisig |  | 200 | Content-Type: text/plain$ # Cache-Control: no-cache$ |
GET /download/FulcroNoceFiles.zip | Range: bytes=10-19 | 206 | Content-Type: application/zip$ # Content-Range: bytes 10-19/@DIMENSIONE@$ # Content-Length: 10$ |
GET /download/FulcroNoceFiles.zip | Range: bytes=10-19 # If-Range: @ETAG@ | 206 | Content-Range: bytes 10-19/ |
GET /download/FulcroNoceFiles.zip | Range: bytes=10-19 # If-Range: "un-altro-file" | 200 | Content-Length: @DIMENSIONE@$ | Content-Range
GET /download/FulcroNoceFiles.zip | If-None-Match: @ETAG@ | 304 | ETag: | 
GET /guida-in-linea/video/win7_installazione_amministratore.php |  | 200 | Content-Type: text/html; charset=utf-8$ |
HEAD /download/unzip.exe |  | 200 | Content-Length: [1-9] |
GET /download/ |  | 404 |  |
GET /download |  | 404 |  |
GET / |  | 404 |  |
GET /guida-in-linea/video/ |  | 404 |  |
GET /download/.da-non-servire |  | 404 |  |
GET /download/non-esiste.exe |  | 404 | Cache-Control: no-cache$ |
POST /download/lista.txt |  | 405 |  |
GET /download/scaricatore.exe | Accept-Encoding: gzip, deflate | 200 | Content-Length: | Content-Encoding
CASI
grep -qx 'segreto' "$PROVA_TMP/corpo" && fallito "a hidden file was served"
ferma_nginx

avvia_nginx "$albero" on
controlla_casi <<'CASI'
GET /download/scaricatore.exe | Accept-Encoding: gzip, deflate | 200 | Content-Encoding: gzip$ # Vary: Accept-Encoding$ # Cache-Control: no-cache$ |
GET /download/lista.txt | Accept-Encoding: gzip, deflate | 200 | Content-Encoding: gzip$ |
GET /download/scaricatore.exe |  | 200 | Content-Length: | Content-Encoding
GET /download/FulcroNoceFiles.zip | Accept-Encoding: gzip, deflate | 200 | Content-Length: @DIMENSIONE@$ | Content-Encoding
GET /download/FulcroNoceFiles.zip | Accept-Encoding: gzip, deflate # Range: bytes=10-19 # If-Range: @ETAG@ | 206 | Content-Range: bytes 10-19/ | Content-Encoding
CASI
echo "nginx site: ok"
