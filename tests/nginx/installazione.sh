#!/usr/bin/env bash
# Whole installations in the real window against nginx with the
# repository's site, compression off and then on: the same result as
# against noce-server, every request under the host the programs were
# built for, and with compression on the installer's own request really
# answered compressed.
source "$(dirname "$0")/../window/comune.sh"
source "$(dirname "$0")/nginx.sh"
host=$(sed -n 's/^NOCE_HOST_SERVER:STRING=//p' "$NOCE_BUILD/CMakeCache.txt")
[[ -n "$host" ]] || fallito "no NOCE_HOST_SERVER in the build's cache"

avvia_xvfb
for compressione in off on; do
    avvia_nginx "$NOCE_BUILD/server-content" "$compressione"
    drive_nuovo
    avvia_installatore
    scegli_estesa
    installa_e_attendi 'NOCE' 120 || fallito "gzip $compressione: no completion message"
    conferma_completamento
    controlla_installazione_estesa

    # request|status|range|content-encoding|content-type|bytes|host
    richieste=$(log_nginx)
    for nome in scaricatore.exe lista.txt unzip.exe FulcroNoceFiles.zip; do
        grep -q "^GET /download/$nome HTTP/1.1|200|" <<<"$richieste" || fallito "gzip $compressione: $nome not served:"$'\n'"$richieste"
        grep -q "^GET /download/$nome.minisig HTTP/1.1|200|" <<<"$richieste" || fallito "gzip $compressione: no signature of $nome"
    done
    ! grep -v "|$host\$" <<<"$richieste" || fallito "gzip $compressione: a request for another host"
    compressi=$( (grep '|gzip|' <<<"$richieste" || true) | cut -d' ' -f2 | sort -u | xargs)
    if [[ $compressione == on ]]; then
        # The installer's own request asks for gzip; the downloader's do not.
        [[ "$compressi" == *scaricatore.exe* ]] || fallito "gzip on: the downloader came uncompressed"
        [[ "$compressi" != *FulcroNoceFiles.zip* ]] || fallito "gzip on: the archive was compressed"
    else
        [[ -z "$compressi" ]] || fallito "gzip off: compressed: $compressi"
    fi
    ferma_nginx
    echo "whole installation against nginx, gzip $compressione: ok"
done
