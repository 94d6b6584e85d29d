# Throwaway publishers' certificates for the tests, in the current folder.
# Sourced.
#
#   certificato NAME DAYS EXTENDED_KEY_USAGE [openssl req options...]
#                               NAME.pem and its key NAME.key
#   certificato_scaduto NAME    one that expired in 2020, through openssl's
#                               small CA (openssl req cannot date backwards)
certificato() {
    local nome=$1 giorni=$2 uso=$3
    shift 3
    openssl req -x509 -newkey rsa:2048 -keyout "$nome.key" -out "$nome.pem" -days "$giorni" \
        -subj "/CN=Editore di prova $nome" -addext "extendedKeyUsage=$uso" "$@" 2>/dev/null
}

certificato_scaduto() {
    local nome=$1
    printf '[ca]\ndefault_ca = c\n[c]\ndatabase = %s.indice\nnew_certs_dir = .\nserial = %s.seriale\n' "$nome" "$nome" >"$nome.cnf"
    printf 'default_md = sha256\npolicy = p\n[p]\ncommonName = supplied\n' >>"$nome.cnf"
    : >"$nome.indice"
    echo 01 >"$nome.seriale"
    printf 'extendedKeyUsage=codeSigning\n' >"$nome.ext"
    openssl req -new -newkey rsa:2048 -nodes -keyout "$nome.key" -out "$nome.csr" -subj "/CN=$nome" 2>/dev/null &&
        openssl ca -batch -config "$nome.cnf" -selfsign -keyfile "$nome.key" -in "$nome.csr" -out "$nome.pem" \
            -startdate 20200101000000Z -enddate 20200102000000Z -extfile "$nome.ext" >/dev/null 2>&1
}
