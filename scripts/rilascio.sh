#!/usr/bin/env bash
# Makes a release: the Windows programs built for the publisher's host and
# key, the product archive, their minisign signatures, Authenticode when a
# certificate is given, in one folder and its zip.
#
#   scripts/rilascio.sh --prodotto CARTELLA --lista LISTA --host NOME \
#       --chiave-segreta FILE.key --chiave-pubblica FILE.pub \
#       [--certificato CERT --chiave-certificato KEY [--marca-temporale URL]] \
#       [--uscita CARTELLA] [--build CARTELLA]
#
# Everything is checked before anything is built: the list against the
# product folder, the host name, the key pair, the certificate. The release
# appears under its name (default rilascio-HOST beside the repository's
# build folders) only when it is whole. The Windows programs are built in
# build-rilascio/ unless --build names another folder.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$radice/scripts/pacchetti.sh"
source "$radice/scripts/authenticode.sh"

uso() {
    sed -n '6,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
rifiuta() {
    echo "rilascio: $*" >&2
    exit 1
}

prodotto="" lista="" host="" segreta="" pubblica="" certificato="" chiave_cert="" marca="" uscita=""
build_rilascio=$radice/build-rilascio
while (($#)); do
    (($# >= 2)) || uso
    case $1 in
    --prodotto) prodotto=$2 ;;
    --lista) lista=$2 ;;
    --host) host=$2 ;;
    --chiave-segreta) segreta=$2 ;;
    --chiave-pubblica) pubblica=$2 ;;
    --certificato) certificato=$2 ;;
    --chiave-certificato) chiave_cert=$2 ;;
    --marca-temporale) marca=$2 ;;
    --uscita) uscita=$2 ;;
    --build) build_rilascio=$(realpath -m "$2") ;;
    *) uso ;;
    esac
    shift 2
done
[[ -n "$prodotto" && -n "$lista" && -n "$host" && -n "$segreta" && -n "$pubblica" ]] || uso
[[ -z "$certificato" && -z "$chiave_cert" ]] || [[ -n "$certificato" && -n "$chiave_cert" ]] ||
    rifiuta "--certificato e --chiave-certificato vanno dati insieme"
[[ -z "$marca" || -n "$certificato" ]] || rifiuta "--marca-temporale senza --certificato"
uscita=$(realpath -m "${uscita:-$radice/rilascio-$host}")
# The files are signed from inside the release folder.
for v in prodotto lista segreta pubblica certificato chiave_cert; do
    [[ -z "${!v}" ]] || printf -v "$v" '%s' "$(realpath -m "${!v}")"
done
build_linux=$radice/build

# ---- The tools, then the checks: nothing of the release is built before
# every input has passed.
installa_mancanti build-essential cmake pkg-config libzip-dev zlib1g-dev minisign openssl osslsigncode \
    g++-mingw-w64-i686-posix libz-mingw-w64-dev ccache

[[ "$host" =~ ^[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?(\.[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?)*$ && ${#host} -le 253 ]] ||
    rifiuta "host \"$host\": non è un nome di host (lettere, cifre, trattini, punti)"
[[ ! -e "$uscita" && ! -e "$uscita.zip" ]] || rifiuta "$uscita o $uscita.zip esiste già: un rilascio non ne sovrascrive un altro"
[[ -r "$lista" && -f "$lista" ]] || rifiuta "lista $lista: non si può leggere"
[[ -d "$prodotto" ]] || rifiuta "prodotto $prodotto: non è una cartella"
[[ -r "$segreta" ]] || rifiuta "chiave segreta $segreta: non si può leggere"
[[ -r "$pubblica" ]] || rifiuta "chiave pubblica $pubblica: non si può leggere"
[[ -e "$radice/build-win/dipendenze/.libzip" && -e "$radice/build-win/dipendenze/.libsodium" ]] ||
    rifiuta "libzip e libsodium per MinGW mancano in build-win/dipendenze: scripts/prepara-windows.sh le prepara una volta"

# The release's own tool comes from the Linux build; only it is built here.
if [[ ! -f "$build_linux/CMakeCache.txt" ]]; then
    cmake -S "$radice" -B "$build_linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_linux" --target noce-rilascio -j "$(nproc)" >/dev/null ||
    rifiuta "lo strumento noce-rilascio non si è potuto costruire in $build_linux"
strumento=$build_linux/noce-rilascio

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/noce-rilascio.XXXXXX")
trap 'rm -rf "$lavoro"' EXIT

problemi=0
"$strumento" controlla "$prodotto" "$lista" 2>"$lavoro/lista.err" || problemi=1
sed 's/^/rilascio: /' "$lavoro/lista.err" >&2

# The secret key must be the public key's: a probe signed with one must
# verify with the other. An encrypted key asks for its password here and
# once more when the files are signed.
printf 'prova\n' >"$lavoro/prova"
if ! minisign -S -s "$segreta" -m "$lavoro/prova" -x "$lavoro/prova.minisig" 2>"$lavoro/minisign.log"; then
    echo "rilascio: chiave segreta $segreta: minisign non firma ($(tail -n1 "$lavoro/minisign.log"))" >&2
    problemi=1
elif ! minisign -V -p "$pubblica" -m "$lavoro/prova" -x "$lavoro/prova.minisig" >/dev/null 2>&1; then
    echo "rilascio: chiave segreta $segreta: non è la chiave di $pubblica" >&2
    problemi=1
fi
if [[ -n "$certificato" ]]; then
    # Through a file, not a process substitution: its lines would come
    # after the refusal, or after the command had ended.
    controlla_certificato "$certificato" "$chiave_cert" 2>"$lavoro/certificato.err" || problemi=1
    sed 's/^/rilascio: /' "$lavoro/certificato.err" >&2
fi
((problemi == 0)) || rifiuta "nulla è stato costruito"

# ---- The Windows programs for this host and key, in a build folder of
# their own; MinGW's libraries, libzip and libsodium come from
# build-win/dipendenze. Compiled as build-win is, the build the tests run
# under Wine, then stripped of the debugging information.
echo "rilascio: programmi per Windows ($host) in $build_rilascio"
# Configured afresh each time: nothing of an earlier release's settings
# stays in the cache. The objects stay, and only what the settings change
# is compiled again; with the flags of build-win and through ccache, as
# scripts/prepara-windows.sh builds it, a folder beside build-win takes
# from its objects all that the host and the key leave alone.
rm -f "$build_rilascio/CMakeCache.txt"
lanciatore="env;CCACHE_BASEDIR=$radice;ccache"
cmake -S "$radice" -B "$build_rilascio" -DCMAKE_TOOLCHAIN_FILE="$radice/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO=-s -DNOCE_WERROR=ON \
    -DCMAKE_C_COMPILER_LAUNCHER="$lanciatore" -DCMAKE_CXX_COMPILER_LAUNCHER="$lanciatore" \
    -DNOCE_HOST_SERVER="$host" -DNOCE_CHIAVE_PUBBLICA="$pubblica" >/dev/null
cmake --build "$build_rilascio" --target NoceInstallazione scaricatore unzip -j "$(nproc)" >"$lavoro/build.log" 2>&1 ||
    { cat "$lavoro/build.log" >&2; rifiuta "la costruzione dei programmi non è riuscita"; }
# The customer's machine has Windows' own DLLs and nothing else.
for programma in NoceInstallazione.exe scaricatore.exe unzip.exe; do
    dll=$(i686-w64-mingw32-objdump -p "$build_rilascio/$programma" | awk '/DLL Name:/ { print $3 }' | grep -i '^lib' || true)
    [[ -z "$dll" ]] || rifiuta "$programma richiede $(xargs <<<"$dll"), che Windows non ha"
done

# ---- The release, made in a folder beside its final place.
parziale="$uscita.parziale"
rm -rf "$parziale"
mkdir -p "$parziale/server/download" "$parziale/server/guida-in-linea/video" "$parziale/nginx"
trap 'rm -rf "$lavoro" "$parziale"' EXIT
scarico=$parziale/server/download
cp "$build_rilascio/NoceInstallazione.exe" "$parziale/"
cp "$build_rilascio/scaricatore.exe" "$build_rilascio/unzip.exe" "$scarico/"
cp "$lista" "$scarico/lista.txt"
if ! "$strumento" archivio "$prodotto" "$scarico/FulcroNoceFiles.zip" 2>"$lavoro/archivio.err"; then
    sed 's/^/rilascio: /' "$lavoro/archivio.err" >&2
    rifiuta "l'archivio del prodotto non si è potuto scrivere"
fi
sed 's/^/rilascio: /' "$lavoro/archivio.err" >&2
cp "$radice/content/guida-in-linea/video/win7_installazione_amministratore.php" "$parziale/server/guida-in-linea/video/"
sed "s|^    server_name .*;|    server_name $host;|" "$radice/pubblicazione/nginx/noce.conf" >"$parziale/nginx/noce.conf"

# Authenticode first: the publisher's signatures cover the signed programs.
firmati="no"
if [[ -n "$certificato" ]]; then
    firma_programmi "$certificato" "$chiave_cert" "$marca" \
        "$parziale/NoceInstallazione.exe" "$scarico/scaricatore.exe" "$scarico/unzip.exe"
    firmati="sì"
fi
(cd "$scarico" && minisign -S -s "$segreta" -m scaricatore.exe lista.txt unzip.exe FulcroNoceFiles.zip) ||
    rifiuta "minisign non ha firmato i file del server"
for f in scaricatore.exe lista.txt unzip.exe FulcroNoceFiles.zip; do
    minisign -V -q -p "$pubblica" -m "$scarico/$f" >/dev/null || rifiuta "la firma di $f non si verifica"
done

(cd "$parziale" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum) \
    >"$parziale/SHA256SUMS"
{
    echo "Rilascio NOCE per $host"
    echo
    echo "Per i clienti:      NoceInstallazione.exe"
    echo "Per il server:      server/ (download/, guida-in-linea/), da servire come http://$host/"
    echo "Configurazione:     nginx/noce.conf"
    echo "Chiave pubblica:    $(sed -n 2p "$pubblica")"
    if [[ $firmati == sì ]]; then
        echo "Authenticode:       sì, programmi firmati da $(openssl x509 -in "$certificato" -noout -subject 2>/dev/null ||
            openssl x509 -inform DER -in "$certificato" -noout -subject)"
        echo "Marca temporale:    ${marca:-nessuna}"
    else
        echo "Authenticode:       no, i programmi NON sono firmati: Windows li mostra come di editore sconosciuto"
    fi
    echo "Sorgenti:           $(git -C "$radice" describe --always --dirty 2>/dev/null || echo sconosciuti)"
} >"$parziale/RILASCIO.txt"

mv "$parziale" "$uscita"
"$strumento" archivio "$uscita" "$uscita.zip.parziale" && mv "$uscita.zip.parziale" "$uscita.zip" ||
    { rm -f "$uscita.zip.parziale"; rifiuta "lo zip del rilascio non si è potuto scrivere"; }
cat "$uscita/RILASCIO.txt"
echo
echo "rilascio: $uscita e $uscita.zip"
