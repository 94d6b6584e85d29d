#!/usr/bin/env bash
# Builds the same release twice and compares the bytes: two clones of the
# current commit in folders of different names and depths, built one after
# the other (so at different times), under different time zones, umasks
# and locales, from two copies of the product folder with other file times
# and modes. The three Windows programs and the archive must be identical;
# the programs must name no folder of this machine.
#
#   bench/riproducibile.sh [PRODOTTO LISTA]
#
# The product defaults to the Windows demo's (build-win/content/archivio,
# with content/lista.txt). A throwaway minisign key pair signs both.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
prodotto=${1:-$radice/build-win/content/archivio}
lista=${2:-$radice/content/lista.txt}
[[ -d "$prodotto" ]] || { echo "no product folder $prodotto (scripts/prepara-windows.sh makes the demo's)" >&2; exit 2; }
[[ -d "$radice/build-win/dipendenze" ]] || { echo "no build-win/dipendenze: run scripts/prepara-windows.sh" >&2; exit 2; }

# Both from this commit, whatever is committed meanwhile; what is not
# committed is not in either.
commit=$(git -C "$radice" rev-parse HEAD)
lavoro=$(mktemp -d "${TMPDIR:-/tmp}/noce-riproducibile.XXXXXX")
trap 'rm -rf "$lavoro"' EXIT
minisign -G -W -p "$lavoro/chiave.pub" -s "$lavoro/chiave.key" >/dev/null

# One release from a fresh clone: FOLDER TZ UMASK LOCALE
rilascio() {
    local cartella=$1 fuso=$2 maschera=$3 lingua=$4 inizio=$SECONDS
    git clone -q --no-hardlinks "$radice" "$cartella/sorgenti"
    git -C "$cartella/sorgenti" checkout -q "$commit"
    mkdir -p "$cartella/sorgenti/build-win"
    cp -a "$radice/build-win/dipendenze" "$cartella/sorgenti/build-win/"
    (umask "$maschera" && cp -r "$prodotto" "$cartella/prodotto")
    find "$cartella/prodotto" -exec touch -d "@$((RANDOM * 1000))" {} +
    (
        umask "$maschera"
        export TZ=$fuso LC_ALL=$lingua
        "$cartella/sorgenti/scripts/rilascio.sh" --prodotto "$cartella/prodotto" --lista "$lista" \
            --host download.noce.example --chiave-segreta "$lavoro/chiave.key" --chiave-pubblica "$lavoro/chiave.pub" \
            --uscita "$cartella/rilascio" >"$cartella/rilascio.log" 2>&1
    ) || { cat "$cartella/rilascio.log" >&2; exit 1; }
    echo "$(basename "$cartella"): built in $((SECONDS - inizio)) s (TZ=$fuso, umask $maschera, $lingua)"
}

echo "commit $commit"
rilascio "$lavoro/uno" UTC 022 C.UTF-8
sleep 2
rilascio "$lavoro/due-una-cartella-dal-nome-lungo/ancora/piu/in/basso" Pacific/Kiritimati 077 C
due="$lavoro/due-una-cartella-dal-nome-lungo/ancora/piu/in/basso"

diversi=0
printf '%-30s %-16s %-16s %s\n' file "sha256 (one)" "sha256 (two)" bytes
for f in NoceInstallazione.exe server/download/scaricatore.exe server/download/unzip.exe \
    server/download/FulcroNoceFiles.zip; do
    a=$(sha256sum <"$lavoro/uno/rilascio/$f" | cut -c1-16)
    b=$(sha256sum <"$due/rilascio/$f" | cut -c1-16)
    printf '%-30s %-16s %-16s %s\n' "$(basename "$f")" "$a" "$b" "$(stat -c %s "$lavoro/uno/rilascio/$f")"
    [[ "$a" == "$b" ]] || diversi=$((diversi + 1))
done
for f in NoceInstallazione.exe server/download/scaricatore.exe server/download/unzip.exe; do
    for cartella in "$lavoro" "$radice" /tmp/ /home/ /root/ /work/; do
        if grep -qaF "$cartella" "$lavoro/uno/rilascio/$f" "$due/rilascio/$f"; then
            echo "$(basename "$f") names the build folder $cartella"
            diversi=$((diversi + 1))
        fi
    done
done
((diversi == 0)) && echo "reproducible: the same bytes twice" || { echo "NOT reproducible: $diversi differences"; exit 1; }
