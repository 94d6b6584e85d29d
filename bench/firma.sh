#!/usr/bin/env bash
# The check of a 200 MiB archive against its publisher's signature, as the
# installer checks a kept one (download/FileConservato.cpp, built here
# against BUILD's libraries), side by side with `minisign -Vm` on the same
# file and key, in one run, alternately, the file in the page cache for
# both. Target: ours at most 1.1 times minisign's median time.
#   bench/firma.sh [BUILD] [RUNS]
set -euo pipefail
qui=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$qui/../build}" && pwd)
ripetizioni=${2:-7}
for p in "$build/firma/demo.key" "$build/firma/demo.pub" "$build/app/libnoce_core.a"; do
    [[ -e $p ]] || { echo "missing $p: build $build first" >&2; exit 1; }
done
for p in minisign /usr/bin/time; do
    command -v "$p" >/dev/null || { echo "missing $p" >&2; exit 1; }
done
lavoro=$(mktemp -d "${TMPDIR:-/tmp}/noce-bench-firma.XXXXXX")
trap 'rm -rf "$lavoro"' EXIT

sorgenti=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
nice g++ -std=c++20 -O2 -I"$sorgenti" -I"$build/generated" -o "$lavoro/verifica-firma" "$qui/verifica_firma.cpp" \
    "$build/app/libnoce_core.a" "$build/platform/firma/libnoce_firma.a" "$build/platform/firma/libnoce_minisign.a" \
    "$build/platform/libnoce_platform.a" -lsodium -lz -lpthread

# The archive's size, of bytes that do not compress, and its signature
# with the build's demo key, under the name the installer checks it for.
file=$lavoro/Transito.zip
head -c $((200 * 1024 * 1024)) /dev/urandom >"$file"
minisign -S -s "$build/firma/demo.key" -m "$file" -t "timestamp:0"$'\t'"file:FulcroNoceFiles.zip"$'\t'"hashed" >/dev/null
cat "$file" >/dev/null

# "wall cpu" seconds of one run; CPU time (user + system) is the steadier
# figure on a loaded machine, wall time what a person waits.
misura() {
    /usr/bin/time -f '%e %U %S' -o "$lavoro/tempo" "$@" >/dev/null 2>"$lavoro/errori" ||
        { echo "failed: $* ($(cat "$lavoro/errori"))" >&2; exit 1; }
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$lavoro/tempo"
}
mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for ((i = 0; i < ripetizioni; i++)); do
    misura "$lavoro/verifica-firma" "$file" FulcroNoceFiles.zip >>"$lavoro/nostro"
    misura minisign -Vm "$file" -p "$build/firma/demo.pub" -q >>"$lavoro/minisign"
done
echo "== 200 MiB checked against its signature ($ripetizioni runs each, medians)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for f in nostro minisign; do
    printf '%-22s wall %6.3f s  cpu %6.3f s\n' "$([[ $f == nostro ]] && echo "installer (kept file)" || echo "minisign -Vm")" \
        "$(cut -d' ' -f1 "$lavoro/$f" | mediana)" "$(cut -d' ' -f2 "$lavoro/$f" | mediana)"
done
awk -v a="$(cut -d' ' -f1 "$lavoro/nostro" | mediana)" -v b="$(cut -d' ' -f1 "$lavoro/minisign" | mediana)" \
    -v c="$(cut -d' ' -f2 "$lavoro/nostro" | mediana)" -v d="$(cut -d' ' -f2 "$lavoro/minisign" | mediana)" \
    'BEGIN { printf "ratio                  wall %6.3f    cpu %6.3f    (target <= 1.10)\n", a / b, c / d }'
