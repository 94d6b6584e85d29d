#!/usr/bin/env bash
# A release of a small product of the test's own, made with the release
# command and checked from the outside: inputs it must refuse before
# building anything; then the zip's tree, the checksums, the minisign
# signatures with minisign itself, Authenticode with osslsigncode, the host
# built in; and the installer of the release installing the product under
# Wine against nginx with the release's own site.
source "$(dirname "$0")/../wine-window/comune.sh"
source "$(dirname "$0")/../nginx/nginx.sh"
source "$(dirname "$0")/../rilascio/certificati.sh"
radice=$(cd "$(dirname "$0")/../.." && pwd)
host=rilascio.noce.example
build_rilascio="$NOCE_BUILD/rilascio-prova"
lavoro="$PROVA_TMP/lavoro"
mkdir -p "$lavoro"

# The product: the Windows demo's files and one of the test's own, in a
# sub-folder the list creates.
prodotto="$lavoro/prodotto"
cp -r "$NOCE_BUILD_WIN/content/archivio" "$prodotto"
printf 'Prodotto del rilascio di prova\r\n' >"$prodotto/Dati/rilascio.txt"
lista="$lavoro/lista.txt"
sed 's|^</files>\r$|Dati\\rilascio.txt,AppPath\r\n</files>\r|' "$radice/content/lista.txt" >"$lista"
grep -q 'rilascio.txt' "$lista" || fallito "the test's list has no entry of its own"

(cd "$lavoro" && minisign -G -W -p chiave.pub -s chiave.key >/dev/null && minisign -G -W -p altra.pub -s altra.key >/dev/null)
(cd "$lavoro" && certificato editore 2 codeSigning -nodes)

rilascio() { # OUTPUT [options...]: the release command with the test's inputs, options after
    local uscita=$1
    shift
    "$radice/scripts/rilascio.sh" --prodotto "$prodotto" --lista "$lista" --host "$host" \
        --chiave-segreta "$lavoro/chiave.key" --chiave-pubblica "$lavoro/chiave.pub" \
        --uscita "$uscita" --build "$build_rilascio" "$@"
}

# What must be refused before anything is built: OPTIONS | the refusal's words.
# A later option overrides the test's own.
printf 'manca.dat,AppPath\r\n' >"$lavoro/riga"
sed "s|^</files>\r$|$(cat "$lavoro/riga")</files>\r|" "$lista" >"$lavoro/lista-manca.txt"
{ printf '<directories>\r\n'; for ((i = 0; i < 32768; i++)); do printf 'D%d\r\n' "$i"; done
  printf '</directories>\r\n'; cat "$lista"; } >"$lavoro/lista-lunga.txt"
while IFS='|' read -r opzioni atteso; do
    atteso=$(sed 's/^ *//;s/ *$//' <<<"$atteso")
    eval "argomenti=($opzioni)"
    esito=0
    rilascio "$lavoro/rifiutato" "${argomenti[@]}" >"$lavoro/uscita" 2>&1 || esito=$?
    ((esito == 1)) || fallito "[$opzioni] status $esito: $(cat "$lavoro/uscita")"
    grep -qF -- "$atteso" "$lavoro/uscita" || fallito "[$opzioni] no '$atteso' in: $(cat "$lavoro/uscita")"
    ! grep -q "programmi per Windows" "$lavoro/uscita" || fallito "[$opzioni] refused after building"
    [[ ! -e "$lavoro/rifiutato" && ! -e "$lavoro/rifiutato.zip" ]] || fallito "[$opzioni] left a release"
done <<CASI
--lista "$lavoro/lista-manca.txt" | <files> "manca.dat,AppPath": manca nella cartella del prodotto
--lista "$lavoro/lista-lunga.txt" | ne legge al massimo 32767
--chiave-pubblica "$lavoro/altra.pub" | non è la chiave di $lavoro/altra.pub
--certificato "$lavoro/manca.pem" --chiave-certificato "$lavoro/editore.key" | certificato $lavoro/manca.pem: non si può leggere
--certificato "$lavoro/editore.pem" | --certificato e --chiave-certificato vanno dati insieme
--host "non un host" | host "non un host": non è un nome di host
CASI

inizio=$SECONDS
uscita="$lavoro/rilascio"
rilascio "$uscita" --certificato "$lavoro/editore.pem" --chiave-certificato "$lavoro/editore.key" \
    >"$lavoro/uscita" 2>&1 || fallito "the release failed: $(cat "$lavoro/uscita")"
echo "release made in $((SECONDS - inizio)) s"

# The zip holds the release folder's tree and bytes, and nothing else.
atteso="NoceInstallazione.exe RILASCIO.txt SHA256SUMS nginx/ nginx/noce.conf server/ server/download/
server/download/FulcroNoceFiles.zip server/download/FulcroNoceFiles.zip.minisig server/download/lista.txt
server/download/lista.txt.minisig server/download/scaricatore.exe server/download/scaricatore.exe.minisig
server/download/unzip.exe server/download/unzip.exe.minisig server/guida-in-linea/ server/guida-in-linea/video/
server/guida-in-linea/video/win7_installazione_amministratore.php"
[[ "$(unzip -Z1 "$uscita.zip" | LC_ALL=C sort | xargs)" == "$(xargs <<<"$atteso")" ]] ||
    fallito "the zip holds: $(unzip -Z1 "$uscita.zip" | xargs)"
mkdir "$lavoro/estratto"
unzip -q "$uscita.zip" -d "$lavoro/estratto"
diff -r "$uscita" "$lavoro/estratto" >/dev/null || fallito "the zip differs from the release folder"
(cd "$lavoro/estratto" && sha256sum --quiet -c SHA256SUMS) || fallito "SHA256SUMS does not match"

scarico="$uscita/server/download"
for f in scaricatore.exe lista.txt unzip.exe FulcroNoceFiles.zip; do
    minisign -V -q -p "$lavoro/chiave.pub" -m "$scarico/$f" || fallito "$f: minisign -V fails"
    ! minisign -V -q -p "$lavoro/altra.pub" -m "$scarico/$f" 2>/dev/null || fallito "$f verifies with another key"
    grep -q "	file:$f	" "$scarico/$f.minisig" || fallito "$f: no file:$f in the trusted comment"
done
cmp -s "$lista" "$scarico/lista.txt" || fallito "the list was not served as given"
[[ "$(unzip -Z1 "$scarico/FulcroNoceFiles.zip" | grep -v '/$' | LC_ALL=C sort)" == \
    "$(cd "$prodotto" && find . -type f -printf '%P\n' | LC_ALL=C sort)" ]] || fallito "the archive is not the product"
for p in "$uscita/NoceInstallazione.exe" "$scarico/scaricatore.exe" "$scarico/unzip.exe"; do
    osslsigncode verify -CAfile "$lavoro/editore.pem" -in "$p" >/dev/null 2>&1 || fallito "$(basename "$p"): no Authenticode signature"
done
grep -q '^Authenticode: *sì' "$uscita/RILASCIO.txt" || fallito "the summary does not say signed: $(cat "$uscita/RILASCIO.txt")"
grep -qaF "$host" "$uscita/NoceInstallazione.exe" || fallito "the installer does not name $host"
! grep -qaF download.noce.example "$uscita/NoceInstallazione.exe" "$scarico/scaricatore.exe" ||
    fallito "a program still names the demo's host"
grep -q "^    server_name $host;" "$uscita/nginx/noce.conf" || fallito "the site is not for $host"

# Without a certificate: the same build (nothing to rebuild) and archive,
# and a summary that says the programs are not signed.
rilascio "$lavoro/non-firmato" >"$lavoro/uscita" 2>&1 || fallito "the unsigned release failed: $(cat "$lavoro/uscita")"
grep -q '^Authenticode: *no' "$lavoro/non-firmato/RILASCIO.txt" || fallito "the summary does not say unsigned"
! osslsigncode verify -in "$lavoro/non-firmato/NoceInstallazione.exe" >/dev/null 2>&1 || fallito "signed without a certificate"
cmp -s "$scarico/FulcroNoceFiles.zip" "$lavoro/non-firmato/server/download/FulcroNoceFiles.zip" ||
    fallito "the same product made another archive"

# The release's installer, under Wine, against nginx with the release's
# site over the release's server tree.
SITO_NGINX="$uscita/nginx/noce.conf"
avvia_nginx "$uscita/server" on
prepara_drive() {
    mkdir -p "$NOCE_DRIVE_C/Setup"
    cp "$uscita/NoceInstallazione.exe" "$NOCE_DRIVE_C/Setup/"
}
avvia_xvfb
prepara_drive
avvia_installatore
scegli_estesa
installa_e_attendi 'NOCE' 240 || fallito "no completion box"
[[ "$(testi_finestra NOCE | tail -n2)" == $'Installazione completata.\nRiavviare il computer.' ]] ||
    fallito "the completion box says: $(testi_finestra NOCE)"
attiva_finestra "$RIQUADRO"
premi_tasto "$RIQUADRO" Return
attendi_fine 60 || fallito "the program did not end after the completion box"
((ESITO == 0)) || fallito "exit status $ESITO"

while read -r file percorso; do
    installato=$(sul_drive "$percorso") || fallito "missing after the installation: $percorso"
    cmp -s "$prodotto/$file" "$installato" || fallito "$percorso differs from the product's $file"
done <<'TABELLA'
noce.exe C:\Noce\noce.exe
Dati/rilascio.txt C:\Noce\Dati\rilascio.txt
clienti.dat C:\Noce\Dati\Archivi\clienti.dat
nocebase.dll C:\windows\syswow64\nocebase.dll
fulcro.ttf C:\windows\Fonts\fulcro.ttf
TABELLA
[[ -n "$(componente_registrato nocegrafica.ocx <<<"$(componenti_registrati)")" ]] || fallito "nocegrafica.ocx not registered"
richieste=$(log_nginx)
for f in scaricatore.exe lista.txt unzip.exe FulcroNoceFiles.zip; do
    grep -q "^GET /download/$f.minisig HTTP/1.1|200|" <<<"$richieste" || fallito "$f's signature was not fetched"
done
! grep -v "|$host\$" <<<"$richieste" || fallito "a request for another host than $host"
rimasti=$(cd "$NOCE_DRIVE_C/Setup" && ls -A)
[[ "$rimasti" == NoceInstallazione.exe ]] || fallito "working files left in C:\\Setup: $(tr '\n' ' ' <<<"$rimasti")"
echo "release for $host, installed under Wine from nginx: ok"
