# Shared by the real-window tests: a private X server, a fresh drive with
# the installer in C:\Setup, the download server, and ways to look at the
# screen and drive it as a person would. Sourced, never run.
#
# Needs: NOCE_BUILD (the build folder). Every test gets its own Xvfb on a
# free display and its own temporary folder; the trap stops all of it.
set -euo pipefail

: "${NOCE_BUILD:?NOCE_BUILD must name the build folder}"
CONVERT=/usr/bin/convert   # ImageMagick itself, whatever else is on PATH
IMPORT=/usr/bin/import
TITOLO="NOCE Installazione 3.4"
# The installer's folder below drive C:, as the host names it; a test may
# set another before it sources this file.
SETUP=${SETUP:-Setup}

PROVA_TMP=$(mktemp -d "${TMPDIR:-/tmp}/noce-finestra.XXXXXX")
export NOCE_DRIVE_C="$PROVA_TMP/drive_c"
SCHERMATE="$NOCE_BUILD/screenshots"
mkdir -p "$SCHERMATE"
PID_XVFB="" PID_SERVER="" PID_INST=""

fallito() {
    echo "FAILED: $*" >&2
    exit 1
}

# Stops one of our processes: politely, then for sure.
ferma() {
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 30; i++)); do
        [[ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)" =~ ^(Z|gone)$ ]] && break
        sleep 0.1
    done
    if [[ -e /proc/$pid ]] && ! [[ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" == Z ]]; then
        echo "pid $pid ($(cat /proc/$pid/comm 2>/dev/null)) ignored SIGTERM: $(grep State /proc/$pid/status)" >&2
        kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

pulisci() {
    local rc=$?
    for p in "$PID_INST" "$PID_SERVER" "${PID_NGINX:-}" "$PID_XVFB"; do
        [[ -n "$p" ]] && ferma "$p"
    done
    if ((rc != 0)) && [[ -f "$NOCE_DRIVE_C/$SETUP/files/logInstallazione.txt" ]]; then
        echo "--- installation log" >&2
        tr -d '\r' <"$NOCE_DRIVE_C/$SETUP/files/logInstallazione.txt" | grep -v '^$' >&2 || true
    fi
    if ((rc != 0)) && [[ -f "$PROVA_TMP/installatore.err" ]]; then
        echo "--- installer's standard error" >&2
        cat "$PROVA_TMP/installatore.err" >&2
    fi
    if ((rc != 0)) && [[ -s "$PROVA_TMP/xvfb.log" ]]; then
        echo "--- Xvfb ($DISPLAY)" >&2
        cat "$PROVA_TMP/xvfb.log" >&2
    fi
    rm -rf "$PROVA_TMP"
    exit $rc
}
trap pulisci EXIT
trap 'exit 130' INT TERM

# An X server of our own on a display nobody uses. The numbers are handed
# out in turn (20 to 119) under a lock shared by all the tests, so that two
# tests never race for one number and a number is not taken again while the
# server that had it may still be cleaning up its socket. -noreset: by
# default the server resets when its last client leaves, and a program
# started at that moment cannot connect.
avvia_xvfb() {
    local lock="${TMPDIR:-/tmp}/noce-finestra-xvfb" n i prova
    exec 9>"$lock.lock"
    flock 9
    n=$(cat "$lock.next" 2>/dev/null || echo 20)
    [[ "$n" =~ ^[0-9]+$ ]] || n=20
    for ((prova = 0; prova < 100; prova++)); do
        [[ -z "$PID_XVFB" ]] || break
        n=$((20 + (n - 20) % 100))
        if [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; then
            n=$((n + 1))
            continue
        fi
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$PROVA_TMP/xvfb.log" &
        PID_XVFB=$!
        for ((i = 0; i < 100; i++)); do
            xdpyinfo -display ":$n" >/dev/null 2>&1 && break
            kill -0 "$PID_XVFB" 2>/dev/null || break
            sleep 0.1
        done
        if ! kill -0 "$PID_XVFB" 2>/dev/null || ! xdpyinfo -display ":$n" >/dev/null 2>&1; then
            ferma "$PID_XVFB"
            PID_XVFB=""
        fi
        n=$((n + 1))
    done
    echo "$n" >"$lock.next"
    flock -u 9
    exec 9>&-
    [[ -n "$PID_XVFB" ]] || fallito "Xvfb did not start: $(cat "$PROVA_TMP/xvfb.log")"
    export DISPLAY=":$((n - 1))"
}

# The download server over a content folder; sets NOCE_SERVER.
avvia_server() {
    local radice=${1:-$NOCE_BUILD/server-content}
    "$NOCE_BUILD/noce-server" --port 0 --root "$radice" >"$PROVA_TMP/server.out" 2>"$PROVA_TMP/server.err" &
    PID_SERVER=$!
    local i porta=""
    for ((i = 0; i < 100; i++)); do
        porta=$(head -n1 "$PROVA_TMP/server.out" 2>/dev/null || true)
        [[ "$porta" =~ ^[0-9]+$ ]] && break
        kill -0 "$PID_SERVER" 2>/dev/null || fallito "noce-server did not start: $(cat "$PROVA_TMP/server.err")"
        sleep 0.1
    done
    [[ "$porta" =~ ^[0-9]+$ ]] || fallito "noce-server printed no port"
    export NOCE_SERVER="127.0.0.1:$porta"
}

# A fresh drive with the installer in C:\Setup. Optional: the machine's
# settings as KEY=VALUE words (PlatformId, MajorVersion, MinorVersion,
# BuildNumber, Administrator), written before the first start.
prepara_drive() {
    mkdir -p "$NOCE_DRIVE_C/$SETUP" "$NOCE_DRIVE_C/Windows"
    cp "$NOCE_BUILD/NoceInstallazione" "$NOCE_DRIVE_C/$SETUP/"
    if (($#)); then
        local ini="[Machine]"$'\r\n' kv
        for kv in PlatformId=2 MajorVersion=6 MinorVersion=1 BuildNumber=7601 Administrator=yes; do
            local k=${kv%%=*} v=${kv#*=} arg
            for arg in "$@"; do [[ "${arg%%=*}" == "$k" ]] && v=${arg#*=}; done
            ini+="$k=$v"$'\r\n'
        done
        printf '%s' "$ini" >"$NOCE_DRIVE_C/Windows/noce-machine.ini"
    fi
}

# Starts the installer from C:\Setup and waits for its window; sets FIN
# (window id) and FX, FY (the client area's top-left on the screen).
avvia_installatore() {
    (cd "$NOCE_DRIVE_C/$SETUP" && exec ./NoceInstallazione) >"$PROVA_TMP/installatore.out" 2>"$PROVA_TMP/installatore.err" &
    PID_INST=$!
    FIN=$(attendi_finestra "^$TITOLO\$" 10) || fallito "no window titled \"$TITOLO\""
    geometria "$FIN"
    FX=$GX FY=$GY
}

# A window's place and size on the screen: GX, GY, GW, GH.
geometria() {
    local geo
    geo=$(xwininfo -id "$1")
    GX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geo")
    GY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geo")
    GW=$(awk '/Width:/ {print $NF}' <<<"$geo")
    GH=$(awk '/Height:/ {print $NF}' <<<"$geo")
}

# A fresh drive for one more run in the same test (prepara_drive's words).
drive_nuovo() {
    rm -rf "$NOCE_DRIVE_C"
    prepara_drive "$@"
}

# The download server over a copy of a content folder without the archive
# and its signature.
avvia_server_senza_archivio() {
    local contenuto="$PROVA_TMP/senza-archivio"
    rm -rf "$contenuto"
    cp -r "$1" "$contenuto"
    rm "$contenuto/download/FulcroNoceFiles.zip" "$contenuto/download/FulcroNoceFiles.zip.minisig"
    avvia_server "$contenuto"
}

# An archive kept from an earlier attempt, with its signature, and altered
# since: one byte of it changed.
archivio_conservato_alterato() {
    cp "$1/download/FulcroNoceFiles.zip" "$NOCE_DRIVE_C/Setup/transito.zip"
    cp "$1/download/FulcroNoceFiles.zip.minisig" "$NOCE_DRIVE_C/Setup/transito.zip.minisig"
    printf 'X' | dd of="$NOCE_DRIVE_C/Setup/transito.zip" bs=1 seek=100 conv=notrunc status=none
}

# Once such an archive was refused: the log says why, the archive and its
# signature are gone, and nothing was unpacked or installed.
archivio_rifiutato() {
    log_record | grep -qxF "Firma di FulcroNoceFiles.zip non valida: il contenuto non corrisponde alla firma" ||
        fallito "the log does not say why: $(log_record | tail -3)"
    [[ ! -e "$NOCE_DRIVE_C/Setup/transito.zip" && ! -e "$NOCE_DRIVE_C/Setup/transito.zip.minisig" ]] ||
        fallito "the refused archive stayed"
    [[ "$(ls "$NOCE_DRIVE_C/Setup/files")" == logInstallazione.txt ]] || fallito "something was unpacked"
    [[ ! -e "$NOCE_DRIVE_C/Noce" ]] || fallito "something was installed"
}

# The id of a visible window whose title matches, waiting up to N seconds.
attendi_finestra() {
    local nome=$1 secondi=${2:-10} i id
    for ((i = 0; i < secondi * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "$nome" 2>/dev/null | head -n1 || true)
        if [[ -n "$id" ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# True while the installer's process runs (not ended, not a zombie).
vivo() {
    local stato
    stato=$(awk '{print $3}' "/proc/$PID_INST/stat" 2>/dev/null || echo gone)
    [[ "$stato" != Z && "$stato" != gone ]]
}

# True once the installer's process has ended (reaped), within N seconds;
# ESITO holds its exit status.
attendi_fine() {
    local secondi=${1:-10} i stato
    for ((i = 0; i < secondi * 10; i++)); do
        stato=$(awk '{print $3}' "/proc/$PID_INST/stat" 2>/dev/null || echo gone)
        if [[ "$stato" == Z || "$stato" == gone ]]; then
            ESITO=0
            wait "$PID_INST" || ESITO=$?
            PID_INST=""
            return 0
        fi
        sleep 0.1
    done
    return 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/sul_drive.sh"

# Clicks OK on the completion box ($RIQUADRO); the program must then end
# with status 0.
conferma_completamento() {
    geometria "$RIQUADRO"
    xdotool mousemove --sync $((GX + GW - 49)) $((GY + GH - 21))
    sleep 0.1
    xdotool click 1
    attendi_fine 30 || fallito "the program did not end after the completion message"
    ((ESITO == 0)) || fallito "exit status $ESITO"
}

# What a whole installation of the demo product with "Versione ESTESA"
# leaves: the product, the registered components, the font and its value,
# both shortcuts, the ESTESA marker; nothing but the installer in C:\Setup.
controlla_installazione_estesa() {
    local percorso registro componente lnk destinazione rimasti
    while read -r percorso; do
        [[ -f "$(sul_drive "$percorso")" ]] || fallito "missing after the installation: $percorso"
    done <<'TABELLA'
C:\Noce\noce.exe
C:\Noce\leggimi.txt
C:\Noce\Dati\esempio.dat
C:\Noce\Dati\Archivi\clienti.dat
C:\Noce\NoceImpostaEstesa.fulcro
C:\Windows\System32\nocebase.dll
C:\Windows\System32\nocegrafica.ocx
C:\Windows\Fonts\fulcro.ttf
C:\Users\Public\Desktop\NOCE.lnk
C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Fulcro\NOCE.lnk
TABELLA
    ! sul_drive 'C:\Noce\ImpostaRidotto.max' >/dev/null || fallito "the BASIC marker was written"
    [[ ! -s "$(sul_drive 'C:\Noce\NoceImpostaEstesa.fulcro')" ]] || fallito "the ESTESA marker is not empty"

    registro=$(tr -d '\r' <"$NOCE_DRIVE_C/registry.reg")
    for componente in nocebase.dll nocegrafica.ocx; do
        grep -qiF "@=\"C:\\\\Windows\\\\System32\\\\$componente\"" <<<"$registro" || fallito "$componente not registered"
    done
    grep -qF '"Fulcro (True Type)"="fulcro.ttf"' <<<"$registro" || fallito "no registry value for the font"

    for lnk in 'C:\Users\Public\Desktop\NOCE.lnk' 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Fulcro\NOCE.lnk'; do
        destinazione=$(lnkinfo "$(sul_drive "$lnk")" | awk -F': ' '/Local path/ {print $2}')
        [[ "${destinazione,,}" == 'c:\noce\noce.exe' ]] || fallito "$lnk points at '$destinazione'"
    done

    rimasti=$(cd "$NOCE_DRIVE_C/Setup" && ls -A)
    [[ "$rimasti" == NoceInstallazione ]] || fallito "working files left in C:\\Setup: $(tr '\n' ' ' <<<"$rimasti")"
}

# Pointer moves and clicks in the window's client coordinates.
punta() { xdotool mousemove "$((FX + $1))" "$((FY + $2))"; sleep "${3:-0.3}"; }
clicca() { punta "$1" "$2" 0.1; xdotool click 1; sleep "${3:-0.3}"; }

# Presses INSTALLA, moves the pointer off the buttons and waits up to N
# seconds for a box titled $1; RIQUADRO is its id.
installa_e_attendi() {
    clicca $((INSTALLA_X + 30)) $((INSTALLA_Y + 12)) 0
    punta 455 150 0
    RIQUADRO=$(attendi_finestra "^$1\$" "$2") || return 1
    sleep 0.5
}

# Gives a window the keyboard (there is no window manager to do it) and
# presses a key.
premi_tasto() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
    xdotool key "$2"
}

# The whole screen into a PNG; `schermata_finestra` cuts the client area.
schermata() { "$IMPORT" -window root "$1"; }
schermata_finestra() {
    local tutto="$PROVA_TMP/schermo.png"
    schermata "$tutto"
    "$CONVERT" "$tutto" -crop "463x224+$FX+$FY" +repage "$1"
}

# "R,G,B" of one pixel of a PNG.
pixel() {
    "$CONVERT" "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r+.5)],%[fx:int(255*p{'"$2"','"$3"'}.g+.5)],%[fx:int(255*p{'"$2"','"$3"'}.b+.5)]' info:
}

# Every pixel of a rectangle as lines "R G B".
pixel_area() {
    "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# How many pixels of a rectangle are close to a colour (each channel within 40).
conta_colore() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 colore=$6
    pixel_area "$file" "$x" "$y" "$w" "$h" | awk -v c="$colore" '
        BEGIN { split(c, k, ",") }
        function d(a, b) { return a > b ? a - b : b - a }
        d($1, k[1]) <= 40 && d($2, k[2]) <= 40 && d($3, k[3]) <= 40 { n++ }
        END { print n + 0 }'
}

atteso_pixel() {
    local file=$1 x=$2 y=$3 colore=$4 cosa=$5 visto
    visto=$(pixel "$file" "$x" "$y")
    [[ "$visto" == "$colore" ]] || fallito "$cosa: pixel ($x,$y) is $visto, expected $colore"
}

# The installation log's records, one a line, without the date and time.
log_record() {
    tr -d '\r' <"$NOCE_DRIVE_C/$SETUP/files/logInstallazione.txt" | grep -v '^$' | cut -d'|' -f3-
}

# Checks a screenshot against a table on standard input, a region a line:
# x y w h | colour | at least that many pixels of it | what it is.
controlla_regioni() {
    local shot=$1 x y w h colore minimo cosa n
    while read -r x y w h colore minimo cosa; do
        n=$(conta_colore "$shot" "$x" "$y" "$w" "$h" "$colore")
        ((n >= minimo)) || fallito "$cosa: $n pixels of $colore in ${w}x$h+$x+$y, expected at least $minimo"
    done
}

# The ready state: the background, the hidden marquee bar, both normal
# faces, the instructions over the white lettering, the edition choice and
# the operating-system line.
controlla_pronto() {
    atteso_pixel "$1" 455 150 "$SFONDO" "window background"
    atteso_pixel "$1" 200 210 "$SFONDO" "hidden marquee bar"
    atteso_pixel "$1" "$INSTALLA_X" "$INSTALLA_Y" "$CORNICE_NORMALE" "INSTALLA's normal face"
    atteso_pixel "$1" "$ESCI_X" "$ESCI_Y" "$CORNICE_NORMALE" "ESCI's normal face"
    controlla_regioni "$1" <<'TABELLA'
8 8 100 25 0,0,128 40 "Premere:" in navy
24 40 300 30 0,0,128 150 "INSTALLA per installare NOCE," in navy
24 64 300 25 0,0,128 150 "ESCI per annullare l'installazione" in navy
130 25 210 40 255,255,255 150 white FULCRO behind the instructions
40 118 100 20 0,0,128 60 "Versione BASIC" in navy
8 168 120 18 0,0,128 30 operating-system line in navy
TABELLA
}

# How many pixels of the selected dot the option mark whose 13 x 13 box
# starts at (x, y) shows; a selected mark shows at least SEGNO_PIENO.
# The FLTK view's dot is dark blue.
SEGNO_PIENO=4
punti_segno() { conta_colore "$1" "$2" "$3" 13 13 24,72,140; }
BASIC_X=24 ESTESA_X=192 SEGNO_Y=122

# Chooses "Versione ESTESA" with a click; the marks must follow.
scegli_estesa() {
    clicca 212 128
    schermata_finestra "$PROVA_TMP/estesa.png"
    (($(punti_segno "$PROVA_TMP/estesa.png" $ESTESA_X $SEGNO_Y) >= SEGNO_PIENO)) || fallito "ESTESA not selected"
    (($(punti_segno "$PROVA_TMP/estesa.png" $BASIC_X $SEGNO_Y) == 0)) || fallito "BASIC still selected"
}

# Moves the pointer by a table on standard input (x y | INSTALLA's frame
# and ESCI's, N normal or A highlighted | where the pointer is) and checks
# both faces, and INSTALLA's gradient, at each step; the second step's
# screenshot is kept as $SCHERMATE/$1.
percorri_hover() {
    local N=$CORNICE_NORMALE A=$CORNICE_ACCESA passo=0 x y installa esci dove shot dentro
    while read -r x y installa esci dove; do
        passo=$((passo + 1))
        punta "$x" "$y"
        shot="$PROVA_TMP/passo$passo.png"
        schermata_finestra "$shot"
        [[ $passo == 2 ]] && cp "$shot" "$SCHERMATE/$1"
        atteso_pixel "$shot" "$INSTALLA_X" "$INSTALLA_Y" "${!installa}" "step $passo, pointer over $dove: INSTALLA"
        atteso_pixel "$shot" "$ESCI_X" "$ESCI_Y" "${!esci}" "step $passo, pointer over $dove: ESCI"
        if [[ $installa == A ]]; then dentro="227,247,255"; else dentro="240,241,242"; fi
        atteso_pixel "$shot" $((INSTALLA_X + 2)) $((INSTALLA_Y + 1)) "$dentro" "step $passo: INSTALLA's gradient"
    done
    echo "screenshot: $SCHERMATE/$1"
}

# ESCI in a state (pronto, rifiutato, dopo_installa: between INSTALLA and
# the cycle's first tick, the downloader fetched) ends the program at once
# and logs exactly one "Premuto 'Esci'", last.
esci_in() {
    local stato=$1 i esci
    case $stato in
    rifiutato) drive_nuovo Administrator=no ;;
    *) drive_nuovo ;;
    esac
    avvia_installatore
    if [[ $stato == dopo_installa ]]; then
        clicca $((INSTALLA_X + 30)) $((INSTALLA_Y + 12)) 0
        # the first tick is 2 s after the click, so ESCI comes well before it
        for ((i = 0; i < 15; i++)); do
            log_record | grep -q "Fine scarico Scaricatore" && break
            sleep 0.1
        done
        log_record | grep -q "Fine scarico Scaricatore" || fallito "$stato: the downloader was not fetched"
    fi
    clicca $((ESCI_X + 30)) $((ESCI_Y + 12)) 0
    attendi_fine 20 || fallito "$stato: the program is still running after ESCI"
    ((ESITO == 0)) || fallito "$stato: exit status $ESITO"
    esci=$(log_record | grep -c "^Premuto 'Esci'$" || true)
    ((esci == 1)) || fallito "$stato: $esci records \"Premuto 'Esci'\""
    [[ "$(log_record | tail -n1)" == "Premuto 'Esci'" ]] || fallito "$stato: something was logged after ESCI"
    if [[ $stato == dopo_installa ]]; then
        ! log_record | grep -q "lista.txt" || fallito "$stato: the cycle ticked before ESCI"
    else
        [[ "$(log_record)" == $'Inizio procedura\nPremuto \'Esci\'' ]] || fallito "$stato: log is $(log_record)"
    fi
    echo "ESCI $stato: ok"
}

# A box's screenshot into a file; how many of its pixels at the left are
# the red of a stop icon.
schermata_riquadro() {
    geometria "$1"
    schermata "$PROVA_TMP/schermo.png"
    "$CONVERT" "$PROVA_TMP/schermo.png" -crop "${GW}x$GH+$GX+$GY" +repage "$2"
    echo "screenshot: $2"
}
rossi_a_sinistra() {
    pixel_area "$1" 0 0 60 "$GH" | awk '$1 > 150 && $2 < 100 && $3 < 100 { n++ } END { print n + 0 }'
}

# Geometry of the design, in client pixels.
INSTALLA_X=304 INSTALLA_Y=160 ESCI_X=384 ESCI_Y=160   # top-left of the faces (73 x 25)
SFONDO="233,240,233"
CORNICE_NORMALE="61,61,67"
CORNICE_ACCESA="0,0,128"

# The refused state in the screenshot $1, then under the pointer: the white
# notice over the upper part with its two lines and the help label
# (Windows 6.x), INSTALLA hidden; the help label underlines under the
# pointer, which becomes the design's hand, keeps the underline over the
# bare window and loses it over the notice; ESCI still ends the program.
controlla_rifiutato() {
    local shot=$1 n prima mano dopo resta tolto PUNTATORE
    atteso_pixel "$shot" 2 2 "255,255,255" "notice panel"
    atteso_pixel "$shot" 460 150 "255,255,255" "notice panel's right end"
    atteso_pixel "$shot" 200 165 "$SFONDO" "below the notice"
    atteso_pixel "$shot" "$INSTALLA_X" "$INSTALLA_Y" "$SFONDO" "INSTALLA hidden"
    atteso_pixel "$shot" "$ESCI_X" "$ESCI_Y" "$CORNICE_NORMALE" "ESCI shown"
    controlla_regioni "$shot" <<'TABELLA'
100 16 300 20 0,0,128 150 first line of the notice
40 36 400 20 0,0,128 150 second line of the notice
8 104 185 13 0,0,128 100 help label
8 168 120 18 0,0,128 30 operating-system line below the notice
TABELLA
    # The instructions and the edition choice lie under the notice.
    n=$(conta_colore "$shot" 8 112 300 30 0,0,128)
    ((n < 400)) || fallito "the edition choice shows through the notice ($n navy pixels)"

    # underline: the bottom rows of the help label
    sotto() { conta_colore "$1" 8 113 185 4 0,0,128; }
    prima=$(sotto "$shot")
    PUNTATORE="$NOCE_BUILD/tests/window/puntatore"
    punta 60 110
    mano=$("$PUNTATORE")
    [[ "$mano" == "32x32 10,1" ]] || fallito "over the help label the pointer is $mano, not the 32 x 32 hand"
    schermata_finestra "$PROVA_TMP/sopra.png"
    dopo=$(sotto "$PROVA_TMP/sopra.png")
    ((dopo - prima >= 100)) || fallito "help label not underlined under the pointer ($prima -> $dopo)"
    # the bare window below the OS line (no control there, so the form's own
    # handler runs): Form_MouseMove leaves the underline alone
    atteso_pixel "$shot" 200 205 "$SFONDO" "bare window below the OS line"
    punta 200 205
    schermata_finestra "$PROVA_TMP/sfondo.png"
    resta=$(sotto "$PROVA_TMP/sfondo.png")
    ((resta - prima >= 100)) || fallito "the window background removed the underline ($resta)"
    # the bare notice panel restores the faces and removes it
    punta 420 60
    schermata_finestra "$PROVA_TMP/pannello.png"
    tolto=$(sotto "$PROVA_TMP/pannello.png")
    ((tolto - prima < 20)) || fallito "underline stayed over the notice panel ($tolto)"
    # the hand only over the label
    [[ "$("$PUNTATORE")" != "$mano" ]] || fallito "the hand stayed outside the help label"

    clicca $((ESCI_X + 30)) $((ESCI_Y + 12)) 0
    attendi_fine 10 || fallito "ESCI did not end the program"
    [[ "$(log_record)" == $'Inizio procedura\nPremuto \'Esci\'' ]] || fallito "log: $(log_record)"
}

# ---- The keyboard: shared by both views' keyboard tests ----

# How many pixels of a rectangle are black: a focus mark's dots. Nothing
# else in these places is black.
punti_fuoco() { conta_colore "$1" "$2" "$3" "$4" "$5" 0,0,0; }

# Where each stop's focus mark lies (x y w h): inside a button's frame,
# around an option's caption (its mark left out), around the help label.
FUOCO_INSTALLA="307 163 67 19" FUOCO_ESCI="387 163 67 19"
FUOCO_BASIC="40 119 121 19" FUOCO_ESTESA="208 119 153 19" FUOCO_AIUTO="7 103 187 15"

# The stops whose focus mark a screenshot shows, in tab order.
segnati() {
    local nome r visti=""
    for nome in AIUTO BASIC ESTESA INSTALLA ESCI; do
        r=FUOCO_$nome
        # shellcheck disable=SC2086
        (($(punti_fuoco "$1" ${!r}) >= 20)) && visti+=" $nome"
    done
    echo "${visti# }"
}

# Keys from a table on standard input (key | the stops marked after it,
# "-" for none | the edition selected, basic or estesa, or "-" when the
# options cannot be seen), each checked on a screenshot.
percorri_tasti() {
    local tasto marcati scelta shot="$PROVA_TMP/tasto.png" visto n
    while read -r tasto marcati scelta; do
        premi_tasto "$FIN" "$tasto"
        sleep 0.4
        schermata_finestra "$shot"
        visto=$(segnati "$shot")
        [[ "$visto" == "${marcati//-/}" ]] || fallito "after $tasto the focus mark is on '$visto', expected '$marcati'"
        [[ $scelta == - ]] && continue
        if [[ $scelta == estesa ]]; then n=$(punti_segno "$shot" $ESTESA_X $SEGNO_Y); else n=$(punti_segno "$shot" $BASIC_X $SEGNO_Y); fi
        ((n >= SEGNO_PIENO)) || fallito "after $tasto \"Versione ${scelta^^}\" is not selected"
    done
}

# A box confirmed from the keyboard: Return presses its default button.
conferma_riquadro() { premi_tasto "$1" Return; }

# Back to the installer's window after another program took the keyboard,
# as a person does; premi_tasto gives it the keyboard here.
torna_alla_finestra() { :; }

# The help page's handler, standing in for the system's: what it was
# given lands in a file (aiuto_aperto prints it).
prepara_aiuto_finto() {
    cat >"$NOCE_DRIVE_C/Setup/rundll32.exe" <<FINE
#!/bin/sh
printf '%s\n' "\$@" >"$PROVA_TMP/aiuto.tmp" && mv "$PROVA_TMP/aiuto.tmp" "$PROVA_TMP/aiuto"
FINE
    chmod +x "$NOCE_DRIVE_C/Setup/rundll32.exe"
}
aiuto_aperto() { tr '\0' '\n' <"$PROVA_TMP/aiuto" 2>/dev/null; }

# A drive where the installer lacks administrator rights, on NT 6: the
# notice with its help label.
prepara_rifiutato() { drive_nuovo Administrator=no; }

# A whole installation from the keyboard alone: the arrow chooses "Versione
# ESTESA", Tab reaches INSTALLA, Return presses it. From the cycle's first
# tick on no key does anything: not the arrow that would choose BASIC, not
# Return, not Space. The completion box is confirmed with Return and the
# ESTESA marker is written. No mark shows before the first key.
installa_da_tastiera() {
    local shot="$PROVA_TMP/tasti.png" i
    avvia_installatore
    schermata_finestra "$shot"
    [[ -z "$(segnati "$shot")" ]] || fallito "a focus mark before any key: $(segnati "$shot")"
    percorri_tasti <<'TABELLA'
Right ESTESA estesa
Tab INSTALLA estesa
Tab ESCI estesa
shift+Tab INSTALLA estesa
shift+Tab ESTESA estesa
Left BASIC basic
Down ESTESA estesa
Tab INSTALLA estesa
TABELLA
    schermata_finestra "$SCHERMATE/$1"
    echo "screenshot: $SCHERMATE/$1"
    premi_tasto "$FIN" Return
    for ((i = 0; i < 300; i++)); do
        log_record 2>/dev/null | grep -q "^Avvio scarico lista$" && break
        sleep 0.1
    done
    log_record | grep -q "^Avvio scarico lista$" || fallito "the cycle's first tick did not come"
    # All at once: the completion box is several ticks away.
    premi_tasto "$FIN" Left
    xdotool key --delay 150 Up shift+Tab Return space Tab Return Right
    sleep 0.5
    schermata_finestra "$shot"
    [[ -z "$(segnati "$shot")" ]] || fallito "a focus mark after the cycle's first tick: $(segnati "$shot")"
    vivo || fallito "a key after the cycle's first tick ended the program"
    RIQUADRO=$(attendi_finestra '^NOCE$' 240) || fallito "no completion box"
    sleep 0.5
    [[ "$(log_record | grep -c "^Premuto 'Installa'$")" == 1 ]] || fallito "INSTALLA ran again: $(log_record)"
    ! log_record | grep -q "^Premuto 'Esci'$" || fallito "ESCI ran after the cycle's first tick"
    conferma_riquadro "$RIQUADRO"
    attendi_fine 60 || fallito "the program did not end after the completion box"
    sul_drive 'C:\Noce\NoceImpostaEstesa.fulcro' >/dev/null || fallito "the completion did not record ESTESA"
    ! sul_drive 'C:\Noce\ImpostaRidotto.max' >/dev/null || fallito "the completion recorded BASIC"
}

# The refused state from the keyboard: only the help label and ESCI take
# the focus, the arrows move nothing, Return on the label opens the help
# page, Space on ESCI ends the program with its one log line.
rifiutato_da_tastiera() {
    local shot="$PROVA_TMP/tasti.png" i
    prepara_rifiutato
    prepara_aiuto_finto
    avvia_installatore
    schermata_finestra "$shot"
    [[ -z "$(segnati "$shot")" ]] || fallito "a focus mark before any key: $(segnati "$shot")"
    percorri_tasti <<'TABELLA'
Tab ESCI -
Right ESCI -
Down ESCI -
Tab AIUTO -
Left AIUTO -
shift+Tab ESCI -
shift+Tab AIUTO -
TABELLA
    schermata_finestra "$SCHERMATE/$1"
    echo "screenshot: $SCHERMATE/$1"
    premi_tasto "$FIN" Return
    for ((i = 0; i < 100; i++)); do
        [[ -n "$(aiuto_aperto)" ]] && break
        sleep 0.1
    done
    aiuto_aperto | grep -q '^url.dll,FileProtocolHandler$' || fallito "Return on the help label: '$(aiuto_aperto)'"
    aiuto_aperto | grep -q '^http://.*/guida-in-linea/video/win7_installazione_amministratore.php$' ||
        fallito "Return on the help label opened '$(aiuto_aperto)'"
    torna_alla_finestra
    percorri_tasti <<'TABELLA'
Tab ESCI -
TABELLA
    premi_tasto "$FIN" space
    attendi_fine 20 || fallito "Space on ESCI did not end the program"
    [[ "$(log_record)" == $'Inizio procedura\nPremuto \'Esci\'' ]] || fallito "log: $(log_record)"
}
