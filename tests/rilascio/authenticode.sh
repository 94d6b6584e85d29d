#!/usr/bin/env bash
# Authenticode on the three Windows programs with a throwaway certificate:
# what signs verifies against it, what is altered after signing does not,
# and a certificate that could not sign is refused before anything is
# signed, each for the reason it gives.
set -euo pipefail
: "${NOCE_BUILD_WIN:?NOCE_BUILD_WIN must name the Windows build}"
radice=$(cd "$(dirname "$0")/../.." && pwd)
source "$radice/scripts/authenticode.sh"
source "$radice/tests/rilascio/certificati.sh"
lavoro=$(mktemp -d "${TMPDIR:-/tmp}/noce-authenticode.XXXXXX")
trap 'rm -rf "$lavoro"' EXIT
fallito() {
    echo "FAILED: $*" >&2
    exit 1
}
cd "$lavoro"

# A self-signed code-signing certificate, and what is wrong with others.
certificato buono 2 codeSigning -nodes
certificato altro 2 codeSigning -nodes
certificato server 2 serverAuth -nodes
NOCE_AUTHENTICODE_PASSWORD=segreta certificato cifrato 2 codeSigning -passout env:NOCE_AUTHENTICODE_PASSWORD
certificato_scaduto scaduto || fallito "openssl could not make an expired certificate"
openssl x509 -in buono.pem -outform DER -out buono.der
head -c 600 /dev/urandom >rumore.pem

# CERTIFICATE | KEY | PASSPHRASE | expected: ok, or the refusal's words
while IFS='|' read -r cert chiave parola atteso; do
    cert=$(xargs <<<"$cert") chiave=$(xargs <<<"$chiave") parola=$(xargs <<<"$parola") atteso=$(sed 's/^ *//;s/ *$//' <<<"$atteso")
    esito=0
    NOCE_AUTHENTICODE_PASSWORD=$parola controlla_certificato "$cert" "$chiave" 2>errori || esito=$?
    if [[ "$atteso" == ok ]]; then
        ((esito == 0)) || fallito "$cert + $chiave refused: $(cat errori)"
    else
        ((esito != 0)) || fallito "$cert + $chiave accepted, expected: $atteso"
        grep -qF "$atteso" errori || fallito "$cert + $chiave: '$(cat errori)', expected: $atteso"
    fi
done <<'CASI'
buono.pem    | buono.key   |          | ok
buono.der    | buono.key   |          | ok
cifrato.pem  | cifrato.key | segreta  | ok
cifrato.pem  | cifrato.key | sbagliata| passphrase
manca.pem    | buono.key   |          | non si può leggere
rumore.pem   | buono.key   |          | non è un certificato X.509
buono.pem    | manca.key   |          | chiave manca.key: non si può leggere
buono.pem    | altro.key   |          | non è la chiave del certificato
scaduto.pem  | scaduto.key |          | scaduto il
server.pem   | server.key  |          | non è per la firma del codice
CASI

programmi=(NoceInstallazione.exe scaricatore.exe unzip.exe)
for p in "${programmi[@]}"; do cp "$NOCE_BUILD_WIN/$p" "$p"; done
verifica() { osslsigncode verify -CAfile "$2" -in "$1" >"$1.verifica" 2>&1; }
for p in "${programmi[@]}"; do ! verifica "$p" buono.pem || fallito "$p verifies before it is signed"; done

# A time-stamping service that cannot be reached fails the signing and
# leaves the program as it was.
cp unzip.exe originale.exe
! firma_programmi buono.pem buono.key http://127.0.0.1:9/ unzip.exe 2>errori || fallito "signed without its time stamp"
cmp -s unzip.exe originale.exe || fallito "a failed signing changed the program"
[[ ! -e unzip.exe.firmato ]] || fallito "a failed signing left its copy"

firma_programmi buono.pem buono.key "" "${programmi[@]}"
for p in "${programmi[@]}"; do
    verifica "$p" buono.pem || fallito "$p does not verify: $(cat "$p.verifica")"
    ! verifica "$p" altro.pem || fallito "$p verifies against another publisher's certificate"
done
NOCE_AUTHENTICODE_PASSWORD=segreta firma_programmi cifrato.pem cifrato.key "" originale.exe
verifica originale.exe cifrato.pem || fallito "not signed with the encrypted key: $(cat originale.exe.verifica)"

# One byte changed near the start, in the middle, and in the signature
# itself at the end: none verifies.
dimensione=$(stat -c %s NoceInstallazione.exe)
for dove in 4096 $((dimensione / 2)) $((dimensione - 64)); do
    cp NoceInstallazione.exe alterato.exe
    printf '\x5a' | dd of=alterato.exe bs=1 seek="$dove" conv=notrunc status=none
    cmp -s alterato.exe NoceInstallazione.exe && printf '\xa5' | dd of=alterato.exe bs=1 seek="$dove" conv=notrunc status=none
    ! verifica alterato.exe buono.pem || fallito "a program altered at byte $dove still verifies"
done
echo "Authenticode: ok"
