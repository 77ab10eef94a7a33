#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, headless, in a private Wine prefix beside the
# build, with the Qt and MinGW runtime DLLs on its path.
#
#   scripts/wine-run.sh [--platform NAME] PROGRAM.exe [ARGUMENTS...]
#
# NAME is the Qt platform plugin (default offscreen, which the tests use; windows for real
# windows). Wine hands no QT_* variable of the Linux environment to a program, so each platform
# gets a prefix of its own whose HKCU\Environment holds QT_QPA_PLATFORM.
# Without a display the program runs under an Xvfb of its own; a caller that runs many programs
# saves the start of one for each by running them all inside one `xvfb-run -a`.
# QUARNEL_WINDOWS_BUILD names the build folder (default build/windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

platform=offscreen
if [ "${1:-}" = --platform ]; then
    platform=${2:?--platform needs a name}
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--platform NAME] PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" --platform "$platform" "$@"
fi

build=$(realpath "${QUARNEL_WINDOWS_BUILD:-$root/build/windows}")
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
qt_prefix=${qt_dir%/lib/cmake/Qt6}
triple=x86_64-w64-mingw32

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$root/scripts/lib.sh"

# The Qt DLLs and the MinGW C++ runtime are found through WINEPATH. Qt finds its plugins
# beside its own DLLs.
runtime_dirs=("$qt_prefix/bin")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    runtime_dirs+=("$(dirname "$(realpath "$("$triple-g++-posix" -print-file-name="$dll")")")")
done
winepath=
for dir in $(printf '%s\n' "${runtime_dirs[@]}" | sort -u); do
    winepath+="${winepath:+;}$(windows_path "$dir")"
done

export WINEPREFIX=$build/wine-prefix-$platform
export WINEPATH=$winepath
# No debug chatter, and no offer to download Mono or Gecko when the prefix is made.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Qt's settings go into the prefix's user environment. Without a console window Qt would send
# test results and messages to the debugger channel instead of stdout and stderr; the offscreen
# platform draws text with the fonts of the folder that it is given.
settings=("QT_QPA_PLATFORM=$platform" QT_FORCE_STDERR_LOGGING=1 'QT_QPA_FONTDIR=C:\windows\Fonts')
# Wine has no Courier New, the list's font: Liberation Mono, which has its metrics, stands in
# for it, as it does on Linux.
mono=/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf
[ -f "$mono" ] || { echo "wine-run.sh: $mono is missing (package fonts-liberation)" >&2; exit 1; }
stamp="$(wine --version) ${settings[*]} courier-new=liberation-mono"

# Made once per build folder, and again when the Wine version or the settings change; the lock
# keeps parallel runs from making it twice.
make_prefix() {
    if [ -d "$WINEPREFIX" ]; then
        wineserver --kill >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    fi
    wine wineboot --init >/dev/null 2>&1
    wineserver --wait
    # A fresh prefix has no Tahoma and the other fonts that Wine's own dialogs use.
    cp /usr/share/wine/fonts/* "$(dirname "$mono")"/LiberationMono-*.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' \
        /d 'Liberation Mono' /f >/dev/null 2>&1
    local setting
    for setting in "${settings[@]}"; do
        wine reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1
    done
    wineserver --wait
    printf '%s\n' "$stamp" >"$WINEPREFIX/.quarnel-ready"
}
(
    flock 9
    [ "$(cat "$WINEPREFIX/.quarnel-ready" 2>/dev/null)" = "$stamp" ] || make_prefix
) 9>"$WINEPREFIX.lock"

exec wine "$@"
