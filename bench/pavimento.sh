# The floor of both installation benches: the installer's fetches, its
# unpacking and its copies done by the standard Linux tools, plus the 16 s
# of ticks the installer waits through on purpose. Sourced, never run.
#
#   misura_pavimento BASE   fetches from NOCE_SERVER into BASE/setup,
#                           unpacks, copies into BASE/prodotto; sets t0..t3
#                           (the phases' edges), strumenti (the tools'
#                           time) and pavimento (the floor).
adesso() { date +%s.%N; }

misura_pavimento() {
    local base=$1 f
    mkdir -p "$base/setup" "$base/prodotto"
    t0=$(adesso)
    for f in lista.txt unzip.exe FulcroNoceFiles.zip; do
        curl -s -f -o "$base/setup/$f" "http://$NOCE_SERVER/download/$f"
    done
    t1=$(adesso)
    unzip -o -q "$base/setup/FulcroNoceFiles.zip" -d "$base/setup/files"
    t2=$(adesso)
    cp -r "$base/setup/files/." "$base/prodotto/"
    t3=$(adesso)
    strumenti=$(awk -v a="$t0" -v b="$t3" 'BEGIN { print b - a }')
    pavimento=$(awk -v s="$strumenti" 'BEGIN { print 16 + s }')
}
