# Shared by the Windows window tests: the X server, the screen and the
# drive checks of the Linux window tests (tests/window/comune.sh) over a
# fresh Wine prefix (tests/wine/comune.sh), whose drive C: is the drive
# looked at, with the Windows installer in C:\Setup. Sourced, never run.
#
# Needs: NOCE_BUILD (noce-server), NOCE_BUILD_WIN (the Windows programs and
# their server content), NOCE_WINE_MODELLO (the run's template prefix).
source "$(dirname "${BASH_SOURCE[0]}")/../window/comune.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../wine/comune.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/registro_wine.sh"
: "${NOCE_BUILD_WIN:?NOCE_BUILD_WIN must name the Windows build}"
[[ -f "$NOCE_BUILD_WIN/NoceInstallazione.exe" ]] || fallito "no $NOCE_BUILD_WIN/NoceInstallazione.exe"

# Inside the test's folder, so that the Linux tests' clean-up still finds
# the installation log when it reports a failure.
prefisso_wine "$PROVA_TMP/prefisso"
export NOCE_DRIVE_C="$WINEPREFIX/drive_c"
CONTENUTO_WIN="$NOCE_BUILD_WIN/server-content"

# For the tests that fetch: the Windows demo content (the Windows
# downloader, extractor and product) must have been built; a build that
# lacks it fails the test, it does not pass unseen.
richiede_contenuto_win() {
    local f
    for f in scaricatore.exe unzip.exe FulcroNoceFiles.zip lista.txt; do
        [[ -f "$CONTENUTO_WIN/download/$f" ]] ||
            fallito "no download/$f in $CONTENUTO_WIN: build build-win (scripts/prepara-windows.sh)"
    done
}

# Without a window manager Wine draws the frame itself: the client area
# starts this far right of and below the window's origin, and the frame
# ends this far beyond it.
BORDO_X=3 BORDO_Y=22 BORDO_FONDO=3

prepara_drive() {
    mkdir -p "$NOCE_DRIVE_C/$SETUP"
    cp "$NOCE_BUILD_WIN/NoceInstallazione.exe" "$NOCE_DRIVE_C/$SETUP/"
}
# Drive C: is the prefix's: only what the installer made goes.
drive_nuovo() {
    rm -rf "$NOCE_DRIVE_C/$SETUP" "$NOCE_DRIVE_C/Noce"
    prepara_drive
}

# The system draws the option mark: its selected dot is black, in the
# middle of the mark.
SEGNO_PIENO=10
punti_segno() { conta_colore "$1" $(($2 + 4)) $(($3 + 4)) 5 5 0,0,0; }

# Rewrites the file version of a program's version resource, in its fixed
# part (VS_FIXEDFILEINFO, found by its signature): versione_risorsa FILE
# MAJOR MINOR REVISION.
versione_risorsa() {
    local file=$1 pos byte
    pos=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$file" | head -n1 | cut -d: -f1)
    [[ -n "$pos" ]] || fallito "no version resource in $file"
    # dwFileVersionMS (major, minor) and dwFileVersionLS (revision, 0) come
    # after the signature and the structure's own version, low word first.
    byte=$(printf '\\x%02x' $(($3 & 255)) $(($3 >> 8)) $(($2 & 255)) $(($2 >> 8)) 0 0 $(($4 & 255)) $(($4 >> 8)))
    printf "$byte" | dd of="$file" bs=1 seek=$((pos + 8)) conv=notrunc status=none
}

# The Windows version Wine reports to programs (win7, win10, winxp, ...).
versione_wine() {
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 || fallito "cannot set Wine's version to $1"
    wineserver -w
}

# Starts the installer from C:\Setup and waits for its window; sets FIN
# (window id), FX, FY (the client area's top-left on the screen) and
# OX, OY (the window's).
avvia_installatore() {
    (cd "$NOCE_DRIVE_C/$SETUP" && exec wine NoceInstallazione.exe) >"$PROVA_TMP/installatore.out" \
        2>"$PROVA_TMP/installatore.err" &
    PID_INST=$!
    FIN=$(attendi_finestra "^$TITOLO\$" 60) || fallito "no window titled \"$TITOLO\""
    geometria "$FIN"
    OX=$GX OY=$GY
    FX=$((OX + BORDO_X)) FY=$((OY + BORDO_Y))
    # The window is up before Form_Activate has run and painted.
    sleep 1
}

# A click on a window's title bar, which Wine draws: it becomes the active
# window and gets the keyboard, as a person's click gives it. The font batch
# starts minimized with the focus, and the box that comes after it is not
# active until then.
attiva_finestra() {
    geometria "$1"
    xdotool mousemove $((GX + GW / 2)) $((GY + BORDO_Y / 2)) click 1
    sleep 0.3
}

# What a window titled $1 says, as Windows sees it: the title, then the
# text of each control in it (a message box: its buttons and its text).
testi_finestra() {
    wine "$NOCE_BUILD_WIN/tests/wine-window/testi-finestra.exe" "$1" 2>/dev/null | tr -d '\r'
}

# ---- The keyboard (tests/window/comune.sh), on Windows' terms ----

# A window given the keyboard by clicks on its title bar until it keeps
# it: another program may take it while it starts and ends, and a tool
# listening to the window's events slows each change of the focus.
da_tastiera() {
    local i
    for ((i = 0; i < 10; i++)); do
        attiva_finestra "$1"
        sleep 0.5
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return 0
    done
    fallito "window $1 does not get the keyboard"
}

# A box gets the keyboard once it is active; while a tool listens to the
# window's events Wine may hand it on a moment later, so Return is pressed
# again until the box goes (the window under it is disabled meanwhile).
conferma_riquadro() {
    local i j
    for ((i = 0; i < 5; i++)); do
        da_tastiera "$1"
        premi_tasto "$1" Return
        for ((j = 0; j < 30; j++)); do
            xwininfo -id "$1" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
    done
    fallito "the box does not take Return"
}

# The page's handler starts maximised with the focus.
torna_alla_finestra() { da_tastiera "$FIN"; }

# A Windows program that writes its arguments where NOCE_ECO_FILE says,
# found before the system's rundll32.exe in the installer's folder.
prepara_aiuto_finto() {
    local eco="$NOCE_BUILD_WIN/tests/win32/eco.exe"
    [[ -f "$eco" ]] || fallito "no $eco: build build-win"
    cp "$eco" "$NOCE_DRIVE_C/$SETUP/rundll32.exe"
    export NOCE_ECO_FILE='C:\aiuto.txt'
}
aiuto_aperto() { tr '\0' '\n' <"$NOCE_DRIVE_C/aiuto.txt" 2>/dev/null; }

# Without administrator rights on Windows 7: Wine's IsNTAdmin always finds
# them, so an advpack.dll of the tests' own, beside the installer and
# loaded before Wine's, says no.
prepara_rifiutato() {
    local advpack="$NOCE_BUILD_WIN/tests/wine-window/advpack.dll"
    [[ -f "$advpack" ]] || fallito "no $advpack: build build-win"
    drive_nuovo
    cp "$advpack" "$NOCE_DRIVE_C/$SETUP/"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;advpack=n,b"
    versione_wine win7
}

# What a screen reader reads of the installer's window (accessibile.exe):
# its client area, then its elements, one a line: id|role|states|name|x,y,w,h.
ACCESSIBILE="$NOCE_BUILD_WIN/tests/wine-window/accessibile.exe"
leggi_accessibile() { wine "$ACCESSIBILE" leggi "$TITOLO" 2>/dev/null | tr -d '\r'; }
