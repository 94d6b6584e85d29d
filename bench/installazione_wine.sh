#!/usr/bin/env bash
# A large product installed by the Windows installer under Wine, from
# INSTALLA to its end, phase by phase, beside a trivial Windows program
# doing the same file operations under Wine and beside the floor of the
# standard Linux tools. Not part of ./test.
#
#   bench/installazione_wine.sh BUILD BUILD_WIN [N [FOLDERS]]
#                                   (N files of 16 KiB in FOLDERS folders,
#                                    default 20000 in 50)
#
# The product: the Windows demo archive's files and N more, one install list
# entry each, served by the Linux noce-server on 127.0.0.1. The trivial
# program (bench/banale_wine.cpp, built here with MinGW) fetches the archive
# with WinHTTP, creates the N files, copies them with CopyFileW and deletes
# them, each step one run under the same prefix. The floor is the pipeline's
# eight 2 s ticks plus `curl` of the three files, `unzip -o -q` and `cp -r`.
# The installer runs under Xvfb, driven with xdotool; a watcher follows its
# log, its folder and the prefix's processes, timestamps the phases and
# reads the peak resident size of the installer and of each program it
# starts. Goals: each phase within 2 x the trivial program, INSTALLA to the
# completion box within 1.5 x the floor, every peak under 64 MiB.
#
# The wineserver is kept up across the runs, as on a machine in use.
# Nothing is deleted before the installer has run, and the bench first
# waits BENCH_ATTESA seconds (default 65): this disk may have no journal,
# and then ext4 skips the inodes freed in the last minutes (an earlier
# run's) when it allocates new ones, which would slow down whatever runs
# first.
set -euo pipefail

radice=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD BUILD_WIN [N [FOLDERS]]" >&2; exit 2; }
export NOCE_BUILD=$(cd "$1" && pwd) NOCE_BUILD_WIN=$(cd "$2" && pwd)
N=${3:-20000} CARTELLE=${4:-50}
[[ "$N" =~ ^[0-9]+$ ]] && ((N >= 50 && N <= 32000)) || { echo "N must be 50 to 32000" >&2; exit 2; }
[[ "$CARTELLE" =~ ^[0-9]+$ ]] && ((CARTELLE >= 1 && CARTELLE <= 1000 && CARTELLE <= N)) ||
    { echo "FOLDERS must be 1 to 1000, and at most N" >&2; exit 2; }
for p in "$NOCE_BUILD/noce-server" "$NOCE_BUILD/firma/demo.key" "$NOCE_BUILD_WIN/NoceInstallazione.exe" \
    "$NOCE_BUILD_WIN/server-content/download/FulcroNoceFiles.zip"; do
    [[ -e $p ]] || { echo "missing $p: build both trees first" >&2; exit 1; }
done
for p in curl unzip zip python3 minisign xdotool Xvfb wine wineserver i686-w64-mingw32-g++-posix /usr/bin/time; do
    command -v "$p" >/dev/null || { echo "missing $p" >&2; exit 1; }
done
# A template prefix of our own, removed at the end.
modello=$(mktemp -d "${TMPDIR:-/tmp}/noce-bench-modello.XXXXXX")
export NOCE_WINE_MODELLO=$modello/modello
bash "$radice/tests/wine/modello.sh" crea || { rm -rf "$modello"; exit 1; }

# On disk, like an installer's folder: TMPDIR must not be a memory file system.
source "$radice/tests/wine-window/comune.sh"
trap 'rc=$?; rm -rf "$modello"; (exit $rc); _wine_pulisci' EXIT
lavoro=$PROVA_TMP/bench
contenuto=$lavoro/contenuto
mkdir -p "$lavoro/prodotto" "$contenuto"
cp -r "$NOCE_BUILD_WIN/server-content/." "$contenuto/"
source "$(dirname "$0")/pavimento.sh"
durata() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "") print "nan"; else printf "%.2f", b - a }'; }
dividi() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b == 0 ? 0 : a / b) }'; }

# ---- The product: the demo archive's files and N more, the list naming them.
unzip -q "$NOCE_BUILD_WIN/server-content/download/FulcroNoceFiles.zip" -d "$lavoro/prodotto"
python3 - "$N" "$CARTELLE" "$lavoro/prodotto" "$contenuto/download/lista.txt" <<'PY'
import os, random, sys
n, quante, prodotto, lista = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
cartelle = ["Parte%03d" % c for c in range(quante)]
rnd = random.Random(12)
voci = []
for c in cartelle:
    os.makedirs(os.path.join(prodotto, c), exist_ok=True)
for i in range(n):
    c = cartelle[i % quante]
    nome = "file%05d.dat" % i
    with open(os.path.join(prodotto, c, nome), "wb") as f:
        f.write(rnd.randbytes(16384))
    voci.append(("%s\\%s,AppPath" % (c, nome)).encode())
testo = open(lista, "rb").read()
testo = testo.replace(b"</directories>", b"".join(c.encode() + b"\r\n" for c in cartelle) + b"</directories>", 1)
testo = testo.replace(b"</files>", b"".join(v + b"\r\n" for v in voci) + b"</files>", 1)
open(lista, "wb").write(testo)
PY
(cd "$lavoro/prodotto" && zip -q -r "$contenuto/download/FulcroNoceFiles.zip" .)
# Signed as the publisher would, with the demo key the Windows build shares.
for f in lista.txt FulcroNoceFiles.zip; do
    rm -f "$contenuto/download/$f.minisig"
    minisign -S -s "$NOCE_BUILD/firma/demo.key" -m "$contenuto/download/$f" >/dev/null
done
archivio_mib=$(du -m "$contenuto/download/FulcroNoceFiles.zip" | cut -f1)
echo "product: $N files of 16 KiB in $CARTELLE folders, archive $archivio_mib MiB; $(wine --version)"

avvia_xvfb
avvia_server "$contenuto"
porta=${NOCE_SERVER##*:}

# ---- The trivial Windows program, in the same prefix, its server kept up.
banale=$NOCE_DRIVE_C/banale.exe
i686-w64-mingw32-g++-posix -O2 -static -municode "$radice/bench/banale_wine.cpp" -lwinhttp -o "$banale"
wineserver -p
wine "$banale" >/dev/null 2>&1 || true
# "seconds KiB" of one run, the disk synced before it; its output thrown
# away.
misura() {
    sync
    /usr/bin/time -f '%e %M' -o "$lavoro/tempo" "$@" >/dev/null 2>"$lavoro/errori" ||
        { echo "failed: $*" >&2; cat "$lavoro/errori" >&2; exit 1; }
    cat "$lavoro/tempo"
}
sync
sleep "${BENCH_ATTESA:-65}"
b_scarica=$(misura wine "$banale" scarica 127.0.0.1 "$porta" /download/FulcroNoceFiles.zip 'C:\Banale.zip')
b_crea=$(misura wine "$banale" crea 'C:\Banale' "$N" "$CARTELLE" 16384)
b_copia=$(misura wine "$banale" copia 'C:\Banale' 'C:\BanaleCopia')
# The extractor alone, on the same archive, its output thrown away.
cp "$NOCE_BUILD_WIN/unzip.exe" "$NOCE_DRIVE_C/"
b_unzip=$(misura wine 'C:\unzip.exe' -o 'C:\Banale.zip' -d 'C:\BanaleUnzip')

# ---- The floor: the same fetches, unpacking and copies by the standard tools.
base=$lavoro/base
misura_pavimento "$base"
sync

# ---- The installer, from INSTALLA to its end.
prepara_drive
avvia_installatore
eventi=$lavoro/eventi
python3 - "$WINEPREFIX" "$NOCE_DRIVE_C/Setup" "$eventi" <<'PY' &
# Follows the installer: the records that open each phase (read as they
# reach the log, which is written before each step), the archive landing in
# the installer's folder, the extractor's process ending, and the peak
# resident size of every Windows program of our prefix, by name.
import os, sys, time
prefisso, setup, uscita = sys.argv[1], sys.argv[2], sys.argv[3]
segni = [(b"|Scarico Zip\r\n", "download"), (b"\\unzip\" -o ", "unpack"), (b"|Inizio installazione\r\n", "run"),
         (b"|Copia dei files\r\n", "copies"), (b"|Installazione del font\r\n", "font")]
visti, picchi, nostri, letti, coda = {}, {}, {}, 0, b""
log = os.path.join(setup, "files", "logInstallazione.txt")
nomi = ("noceinstallazione.exe", "scaricatore.exe", "unzip", "regsvr32.exe", "conhost.exe", "cmd.exe")

def leggi(p, cosa):
    try:
        with open("/proc/%d/%s" % (p, cosa), "rb") as f: return f.read()
    except OSError: return b""

def nome_di(p):
    # The Windows program a process of our prefix runs, when it is one we
    # follow. A process of another prefix is looked at once; one of ours is
    # read at every turn, since a program's first moments are a copy of the
    # Wine process that starts it.
    if nostri.get(p, True) is None: return None
    if p not in nostri:
        if ("WINEPREFIX=" + prefisso).encode() not in leggi(p, "environ").split(b"\0"):
            nostri[p] = None
            return None
        nostri[p] = True
    programma = leggi(p, "cmdline").split(b"\0")[0].decode("latin-1").lower().rsplit("\\", 1)[-1]
    return programma if any(programma.startswith(n) for n in nomi) else ""

def hwm(p):
    for riga in leggi(p, "status").split(b"\n"):
        if riga.startswith(b"VmHWM:"): return int(riga.split()[1])
    return 0

fine, genitore = None, os.getppid()
while (fine is None or time.time() < fine) and os.getppid() == genitore:
    ora = time.time()
    try:
        with open(log, "rb") as f:
            f.seek(letti)
            nuovi = f.read()
        letti += len(nuovi)
        testo, coda = coda + nuovi, (coda + nuovi)[-200:]
        for segno, nome in segni:
            if nome not in visti and segno in testo: visti[nome] = ora
    except OSError: pass
    if "download" in visti and "downloaded" not in visti:
        if any(n.lower() == "transito.zip" for n in os.listdir(setup)): visti["downloaded"] = ora
    vivi = set()
    for voce in os.listdir("/proc"):
        if not voce.isdigit(): continue
        p = int(voce)
        nome = nome_di(p)
        if not nome: continue
        vivi.add(nome)
        chiave = "%s %d" % (nome, p)
        picchi[chiave] = max(picchi.get(chiave, 0), hwm(p))
    estrattore = any(n.startswith("unzip") for n in vivi)
    if "unpack" in visti and estrattore: visti.setdefault("unzip_running", ora)
    if "unzip_running" in visti and "unpacked" not in visti and not estrattore: visti["unpacked"] = ora
    if "cmd.exe" in vivi: visti["font_batch"] = ora
    if "font" in visti and "lista_gone" not in visti:
        if not any(n.lower() == "lista.txt" for n in os.listdir(setup)): visti["lista_gone"] = ora
    if "noceinstallazione.exe" in vivi: visti["alive"] = ora
    elif "alive" in visti and fine is None: fine = ora + 1
    with open(uscita + ".tmp", "w") as f:
        for k, v in visti.items(): f.write("%s %.3f\n" % (k, v))
        for k, v in picchi.items(): f.write("rss %s %d\n" % (k, v))
    os.replace(uscita + ".tmp", uscita)
    time.sleep(0.02)
PY
pid_osservatore=$!

t_installa=$(adesso)
installa_e_attendi 'NOCE' 3600 || fallito "no completion box: $(log_record | tail -3)"
t_riquadro=$(adesso)
grep -q '^font ' "$eventi" || fallito "the box came before the files were copied: $(log_record | tail -3)"
attiva_finestra "$RIQUADRO"
t_invio=$(adesso)
premi_tasto "$RIQUADRO" Return
attendi_fine 1800 || fallito "the installer did not end after the completion box"
t_fine=$(adesso)
((ESITO == 0)) || fallito "exit status $ESITO"
wait "$pid_osservatore" || true
copiati=$(find "$NOCE_DRIVE_C/Noce" -name 'file*.dat' | wc -l)
((copiati == N)) || fallito "$copiati files in the product folder, $N expected"
[[ "$(cd "$NOCE_DRIVE_C/Setup" && ls -A)" == NoceInstallazione.exe ]] || fallito "working files left in C:\\Setup"
# The trivial program's deletions last: nothing freed before the installer ran.
b_elimina=$(misura wine "$banale" elimina 'C:\Banale')

# ---- Figures
e() { awk -v k="$1" '$1 == k { print $2 }' "$eventi"; }
secondi() { cut -d' ' -f1 <<<"$1"; }
riga() {  # phase installer trivial what-the-trivial-program-did
    printf '%-10s %9.2f %9.2f %7s   %s\n' "$1" "$2" "$3" "$(dividi "$2" "$3")" "$4"
}
installatore=$(durata "$t_installa" "$t_riquadro")
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'floor      %7.2f s  (16 s of ticks + tools %.2f s: curl %.2f, unzip %.2f, cp -r %.2f)\n' "$pavimento" \
    "$strumenti" "$(durata "$t0" "$t1")" "$(durata "$t1" "$t2")" "$(durata "$t2" "$t3")"
printf 'installer  %7.2f s  (INSTALLA to the completion box)\n' "$installatore"
printf 'ratio      %7.2f    (target <= 1.5)\n' "$(dividi "$installatore" "$pavimento")"
printf '%-10s %9s %9s %7s   %s\n' phase installer trivial ratio "trivial program (target ratio <= 2)"
riga download "$(durata "$(e download)" "$(e downloaded)")" "$(secondi "$b_scarica")" "WinHTTP GET of the archive"
riga unpack "$(durata "$(e unpack)" "$(e unpacked)")" "$(secondi "$b_crea")" "CreateFileW + WriteFile of the N files"
riga copies "$(durata "$(e copies)" "$(e font)")" "$(secondi "$b_copia")" "CopyFileW of the N files"
# The clean-up's first deletion waits for the copies to reach the disk,
# then for the font batch; what follows is the deleting.
salvate=$(e lista_gone)
inizio_pulizia=$(awk -v a="$salvate" -v b="$(e font_batch)" 'BEGIN { print (b > a ? b : a) }')
printf '%-10s %9.2f %9s %7s   %s\n' clean-up "$(durata "$t_invio" "$t_fine")" "" "" \
    "Return to the end: the flush $(durata "$t_invio" "$salvate") s, the font batch $(durata "$salvate" "$inizio_pulizia") s"
riga deleting "$(durata "$inizio_pulizia" "$t_fine")" "$(secondi "$b_elimina")" "DeleteFileW of the N files"
printf 'unzip.exe alone, output to a pipe: %.2f s\n' "$(secondi "$b_unzip")"
printf 'peak RSS (MiB, target <= 64):'
awk '$1 == "rss" && $4 > m[$2] { m[$2] = $4 } END { for (k in m) printf " %s %.1f;", k, m[k] / 1024; print "" }' \
    "$eventi"
printf 'trivial program peaks (MiB): scarica %.1f, crea %.1f, copia %.1f, elimina %.1f\n' \
    "$(dividi "$(cut -d' ' -f2 <<<"$b_scarica")" 1024)" "$(dividi "$(cut -d' ' -f2 <<<"$b_crea")" 1024)" \
    "$(dividi "$(cut -d' ' -f2 <<<"$b_copia")" 1024)" "$(dividi "$(cut -d' ' -f2 <<<"$b_elimina")" 1024)"
