#!/usr/bin/env bash
# The Windows window at the densities of today's displays, under Wine at
# 96, 120, 144 and 192 dots per inch (the prefix's LogPixels): laid out at
# the display's density, its texts drawn at that size and not a 96-dot
# picture stretched, its pictures scaled (each pixel repeated where the
# scale is whole, smoothly elsewhere), the mouse meeting ESCI where it is
# drawn. Then a window told it moved to a display of another density lays
# itself out again as one started there. The screenshots stay in
# $SCHERMATE/wine-densita-*.png.
source "$(dirname "$0")/comune.sh"
[[ -f "$ACCESSIBILE" ]] || fallito "no $ACCESSIBILE: build build-win"
CAMBIA_DPI="$NOCE_BUILD_WIN/tests/wine-window/cambia-dpi.exe"
avvia_xvfb
prepara_drive

# Pixels of the design at a density, rounded as the window rounds them.
px() { echo $((($1 * $2 * 2 + 96) / 192)); }

imposta_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fallito "cannot set LogPixels to $1"
    wineserver -w
}

# The client area as the window reports it (CX CY CW CH), and its
# screenshot into $1.
cliente() {
    local riga
    riga=$(leggi_accessibile | head -n1)
    [[ "$riga" =~ ^client\|(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+)$ ]] || fallito "the client area is read as '$riga'"
    CX=${BASH_REMATCH[1]} CY=${BASH_REMATCH[2]} CW=${BASH_REMATCH[3]} CH=${BASH_REMATCH[4]}
    schermata "$PROVA_TMP/schermo.png"
    "$CONVERT" "$PROVA_TMP/schermo.png" -crop "${CW}x$CH+$CX+$CY" +repage "$1"
}

# The mean difference, 0 to 1, of the same rectangle (x y w h) of two pictures.
differenza() {
    "$CONVERT" "$1" -crop "$5x$6+$3+$4" +repage "$PROVA_TMP/a.png"
    "$CONVERT" "$2" -crop "$5x$6+$3+$4" +repage "$PROVA_TMP/b.png"
    # compare's status says whether they differ, which is no failure here.
    { compare -metric MAE "$PROVA_TMP/a.png" "$PROVA_TMP/b.png" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/'
}
maggiore() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# ESCI pressed with the mouse where it is drawn ends the program.
esci_a() {
    xdotool mousemove $((CX + $(px 384 "$1") + $(px 36 "$1"))) $((CY + $(px 160 "$1") + $(px 12 "$1"))) click 1
    attendi_fine 20 || fallito "$1 dpi: ESCI where it is drawn did not end the program"
    [[ "$(log_record | tail -n1)" == "Premuto 'Esci'" ]] || fallito "$1 dpi: log $(log_record)"
}

base="$PROVA_TMP/96.png"
for dpi in 96 120 144 192; do
    drive_nuovo
    imposta_dpi $dpi
    xdotool mousemove 0 0  # off the buttons, whose faces it would light
    avvia_installatore
    shot="$SCHERMATE/wine-densita-$dpi.png"
    cliente "$shot"
    echo "screenshot: $shot"
    [[ "$CW x $CH" == "$(px 463 $dpi) x $(px 224 $dpi)" ]] || fallito "$dpi dpi: the client area is $CW x $CH"
    installa=$(leggi_accessibile | grep '^9|' | cut -d'|' -f5)
    atteso="$((CX + $(px 304 $dpi))),$((CY + $(px 160 $dpi))),$(px 73 $dpi),$(px 25 $dpi)"
    [[ "$installa" == "$atteso" ]] || fallito "$dpi dpi: INSTALLA lies at $installa, not $atteso"
    atteso_pixel "$shot" "$(px 304 $dpi)" "$(px 160 $dpi)" "$CORNICE_NORMALE" "$dpi dpi: INSTALLA's frame"

    # The second instruction line, and INSTALLA's face.
    testo="$(px 24 $dpi) $(px 40 $dpi) $(px 300 $dpi) $(px 30 $dpi)"
    faccia="$(px 304 $dpi) $(px 160 $dpi) $(px 73 $dpi) $(px 25 $dpi)"
    # shellcheck disable=SC2086
    navy=$(conta_colore "$shot" $testo 0,0,128)
    if ((dpi == 96)); then
        cp "$shot" "$base"
        navy96=$navy
    else
        # Texts at that size: their ink grows with the area.
        scala2=$(awk -v d=$dpi 'BEGIN { print (d / 96) ^ 2 }')
        awk -v n="$navy" -v b="$navy96" -v s="$scala2" 'BEGIN { r = n / b / s; exit !(r > 0.7 && r < 1.6) }' ||
            fallito "$dpi dpi: the instruction's ink is $navy pixels, $navy96 at 96 dpi"
        # Not the 96-dot window stretched, smoothly or pixel by pixel: the
        # two stretches differ by about 0.03, a text drawn anew by 0.08.
        for filtro in Triangle Point; do
            "$CONVERT" "$base" -filter $filtro -resize "${CW}x$CH!" "$PROVA_TMP/stirato.png"
            # shellcheck disable=SC2086
            d=$(differenza "$shot" "$PROVA_TMP/stirato.png" $testo)
            maggiore "$d" 0.05 || fallito "$dpi dpi: the texts are the 96-dot ones stretched ($filtro, $d)"
        done
        # The pictures: each pixel repeated at a whole scale, smooth at another.
        "$CONVERT" "$base" -filter Point -resize "${CW}x$CH!" "$PROVA_TMP/punti.png"
        "$CONVERT" "$base" -filter Triangle -resize "${CW}x$CH!" "$PROVA_TMP/liscio.png"
        # shellcheck disable=SC2086
        punti=$(differenza "$shot" "$PROVA_TMP/punti.png" $faccia)
        # shellcheck disable=SC2086
        liscio=$(differenza "$shot" "$PROVA_TMP/liscio.png" $faccia)
        if ((dpi % 96 == 0)); then
            [[ "$punti" == 0 ]] || fallito "$dpi dpi: INSTALLA's face is not its pixels repeated ($punti)"
        else
            maggiore "$punti" "$liscio" || fallito "$dpi dpi: INSTALLA's face is not scaled smoothly ($punti, $liscio)"
        fi
    fi
    esci_a $dpi
    echo "$dpi dpi: ok"
done

# Started at 96 and moved to a 144-dot display: as one started there.
drive_nuovo
imposta_dpi 96
xdotool mousemove 0 0
avvia_installatore
wine "$CAMBIA_DPI" "$TITOLO" 144 2>"$PROVA_TMP/cambia.err" || fallito "cambia-dpi.exe failed: $(cat "$PROVA_TMP/cambia.err")"
sleep 1
shot="$SCHERMATE/wine-densita-spostata-144.png"
cliente "$shot"
echo "screenshot: $shot"
[[ "$CW x $CH" == "695 x 336" ]] || fallito "moved to 144 dpi: the client area is $CW x $CH"
d=$(differenza "$shot" "$SCHERMATE/wine-densita-144.png" 0 0 695 336)
awk -v d="$d" 'BEGIN { exit !(d < 0.01) }' || fallito "moved to 144 dpi, it differs from one started there by $d"
esci_a 144
echo "moved to another density: ok"
