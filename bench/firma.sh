#!/usr/bin/env bash
# The check of a 200 MiB archive against its publisher's signature, as the
# installer checks a kept one (download/FileConservato.cpp, built here
# against BUILD's libraries), side by side with `minisign -Vm` on the same
# file and key, in one run, alternately, the file in the page cache for
# both. Target: ours at most 1.1 times minisign's median wall time.
#   bench/firma.sh [BUILD] [RUNS]
set -euo pipefail
qui=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$qui/../build}" && pwd)
ripetizioni=${2:-7}
for p in "$build/firma/demo.key" "$build/firma/demo.pub" "$build/app/libnoce_core.a"; do
    [[ -e $p ]] || { echo "missing $p: build $build first" >&2; exit 1; }
done
command -v minisign >/dev/null || { echo "missing minisign" >&2; exit 1; }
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

adesso() { date +%s.%N; }
misura() {
    local t0 t1
    t0=$(adesso)
    "$@" >/dev/null 2>"$lavoro/errori" || { echo "failed: $* ($(cat "$lavoro/errori"))" >&2; exit 1; }
    t1=$(adesso)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}
mediana() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for ((i = 0; i < ripetizioni; i++)); do
    misura "$lavoro/verifica-firma" "$file" FulcroNoceFiles.zip >>"$lavoro/nostro"
    misura minisign -Vm "$file" -p "$build/firma/demo.pub" -q >>"$lavoro/minisign"
done
nostro=$(mediana "$lavoro/nostro")
loro=$(mediana "$lavoro/minisign")
echo "== 200 MiB checked against its signature ($ripetizioni runs each, median wall time)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'installer (kept file)  %7.3f s\n' "$nostro"
printf 'minisign -Vm           %7.3f s\n' "$loro"
printf 'ratio                  %7.3f    (target <= 1.10)\n' "$(awk -v a="$nostro" -v b="$loro" 'BEGIN { print a / b }')"
