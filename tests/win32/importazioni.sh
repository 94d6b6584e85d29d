#!/usr/bin/env bash
# The Windows programs load on Windows 7 SP1: every function they import is
# one of those listed as present there (importazioni_windows7.txt).
#   importazioni.sh BUILD_WIN
set -euo pipefail
build=${1:?usage: importazioni.sh BUILD_WIN}
lista="$(dirname "$0")/importazioni_windows7.txt"
objdump=$(command -v i686-w64-mingw32-objdump) || { echo "FAILED: no i686-w64-mingw32-objdump" >&2; exit 1; }
nuove=0
for programma in NoceInstallazione.exe scaricatore.exe unzip.exe; do
    [[ -f "$build/$programma" ]] || { echo "FAILED: $build/$programma is missing: build build-win" >&2; exit 1; }
    # The import table: "DLL Name: X" then one "vma hint name" line a function.
    while read -r dll funzione; do
        if ! grep -qxF "$dll $funzione" "$lista"; then
            echo "$programma imports $dll $funzione: not known to be on Windows 7 SP1" >&2
            nuove=$((nuove + 1))
        fi
    done < <("$objdump" -p "$build/$programma" |
        awk '/DLL Name:/ { dll = tolower($3) } /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }' | sort -u)
done
((nuove == 0)) || { echo "FAILED: $nuove imports to look up (see $lista)" >&2; exit 1; }
echo "every import is on Windows 7 SP1"
