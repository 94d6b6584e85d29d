#!/usr/bin/env bash
# strati.sh SOURCE_DIR
# Fails when a header of an operating system (POSIX, Linux, Win32) or of a
# toolkit (FLTK, X11, libcurl) is included outside the folders that own the
# host: platform/posix and platform/win32, the tools' posix/ and win32/, the
# two views (app/fltk, app/win32). The programs that only ever run on the
# Linux host (the download server, the system programs of the emulated
# drive, the release maker) are such folders whole.
set -uo pipefail
cd "$1" || exit 1

sistema='(windows|winsock2|ws2tcpip|winhttp|winver|shlobj|shellapi|shlwapi|shobjidl|commctrl|commdlg|objbase|ole2|oleacc|oleauto|uiautomation[a-z]*|uxtheme|wincodec|wincrypt|wintrust|softpub|mscat|advpack|io|direct|process|tchar|unistd|fcntl|pwd|grp|dirent|poll|netdb|signal|spawn|termios|dlfcn|pthread|utime|sched|ftw|glob|libgen|FL/[^>]*|X11/[^>]*|curl/[^>]*|sys/[^>]*|arpa/[^>]*|netinet/[^>]*|linux/[^>]*)\.(h|H)'
padroni='^(platform/(posix|win32)|tools/[^/]+/(posix|win32)|app/(fltk|win32)|tools/(server|sistema|rilascio))/'

trovati=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$sistema>" \
    --include='*.cpp' --include='*.h' --include='*.in' app download install platform tools |
    grep -vE "$padroni")
if [[ -n $trovati ]]; then
    echo "operating-system or toolkit headers outside the platform folders:"
    echo "$trovati"
    exit 1
fi
echo "layering holds"
