# Authenticode for the Windows programs, with osslsigncode: Windows then
# names the publisher when the installer asks for elevation. Sourced by
# scripts/rilascio.sh and the tests.
#
#   controlla_certificato CERTIFICATO CHIAVE   refuses what could not sign
#   firma_programmi CERTIFICATO CHIAVE MARCA_TEMPORALE PROGRAMMA...
#
# CERTIFICATO is the publisher's certificate, PEM or DER, with the chain
# after it in a PEM file; CHIAVE its private key. A key with a passphrase
# reads it from NOCE_AUTHENTICODE_PASSWORD. MARCA_TEMPORALE is the URL of
# an RFC 3161 time-stamping service, or empty: a time-stamped signature
# stays valid after the certificate expires.

# One line for each reason, on standard error; status 1 when any.
controlla_certificato() {
    local certificato=$1 chiave=$2 formato=PEM esito=0 pubblica_certificato pubblica_chiave
    if [[ ! -r "$certificato" ]]; then
        echo "certificato $certificato: non si può leggere" >&2
        return 1
    fi
    openssl x509 -inform PEM -in "$certificato" -noout 2>/dev/null || formato=DER
    if ! openssl x509 -inform "$formato" -in "$certificato" -noout 2>/dev/null; then
        echo "certificato $certificato: non è un certificato X.509 (PEM o DER)" >&2
        return 1
    fi
    if ! openssl x509 -inform "$formato" -in "$certificato" -noout -checkend 0 >/dev/null 2>&1; then
        echo "certificato $certificato: scaduto il $(openssl x509 -inform "$formato" -in "$certificato" -noout -enddate | cut -d= -f2)" >&2
        esito=1
    fi
    local usi
    usi=$(openssl x509 -inform "$formato" -in "$certificato" -noout -ext extendedKeyUsage 2>/dev/null | tail -n +2)
    if [[ -n "$usi" && "$usi" != *"Code Signing"* ]]; then
        echo "certificato $certificato: non è per la firma del codice (usi: $(xargs <<<"$usi"))" >&2
        esito=1
    fi
    # The passphrase reaches each tool through its environment or a pipe,
    # never on a command line that any user could read.
    if ! pubblica_chiave=$(NOCE_AUTHENTICODE_PASSWORD=${NOCE_AUTHENTICODE_PASSWORD:-} \
        openssl pkey -in "$chiave" -passin env:NOCE_AUTHENTICODE_PASSWORD -pubout 2>/dev/null); then
        echo "chiave $chiave: non si può leggere (o la passphrase in NOCE_AUTHENTICODE_PASSWORD è sbagliata)" >&2
        return 1
    fi
    pubblica_certificato=$(openssl x509 -inform "$formato" -in "$certificato" -noout -pubkey)
    if [[ "$pubblica_chiave" != "$pubblica_certificato" ]]; then
        echo "chiave $chiave: non è la chiave del certificato $certificato" >&2
        esito=1
    fi
    return $esito
}

# Signs each program in place: the signed copy is written beside it and
# takes its name only when whole.
firma_programmi() {
    local certificato=$1 chiave=$2 marca=$3 programma
    shift 3
    local opzioni=(-certs "$certificato" -key "$chiave" -h sha256 -n "NOCE Installazione")
    [[ -z "$marca" ]] || opzioni+=(-ts "$marca")
    [[ -z "${NOCE_AUTHENTICODE_PASSWORD:-}" ]] || opzioni+=(-readpass -)
    for programma in "$@"; do
        rm -f "$programma.firmato"
        if ! printf '%s' "${NOCE_AUTHENTICODE_PASSWORD:-}" | osslsigncode sign "${opzioni[@]}" \
            -in "$programma" -out "$programma.firmato" >"$programma.firma.log" 2>&1; then
            echo "firma di $programma non riuscita:" >&2
            cat "$programma.firma.log" >&2
            rm -f "$programma.firmato" "$programma.firma.log"
            return 1
        fi
        rm -f "$programma.firma.log"
        mv -f "$programma.firmato" "$programma"
    done
}
