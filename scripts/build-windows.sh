#!/usr/bin/env bash
# Cross-builds the Windows program into build/windows with MinGW-w64, against a Qt for Windows
# built from Debian's own qt6-base source. That Qt is built once per machine and kept in the
# user's cache, keyed by its source version and its configure line, so that a warm run only
# builds the project.
#
#   scripts/build-windows.sh            install what is missing, get Qt, build the project
#   scripts/build-windows.sh --qt-only  install what is missing, get Qt, print its folder
#
# QUARNEL_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=lib.sh
. scripts/lib.sh

qt_only=false
case "${1:-}" in
    --qt-only) qt_only=true ;;
    '') ;;
    *) echo "usage: $0 [--qt-only]" >&2; exit 2 ;;
esac

triple=x86_64-w64-mingw32
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=${QUARNEL_JOBS:-$(nproc)}
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quarnel-frontend/qt-mingw

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The Linux Qt serves as the host tools (moc, rcc, uic) of the cross build, so it must be the
# same Qt version as the source that is cross-built.
install_missing() {
    install_packages cmake ninja-build perl g++-mingw-w64-x86-64-posix qt6-base-dev \
        qt6-base-dev-tools dpkg-dev python3 wine wine64 fonts-wine fonts-liberation xvfb xauth \
        icoutils qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
}

# apt-get source needs a deb-src entry. When there is none, every deb entry of the system's
# sources is repeated as deb-src in a file of its own, so the suites and keys match: deb822
# stanzas (.sources) and one-line entries (sources.list, as Debian's installer writes it).
ensure_deb_src() {
    if grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local stanzas=() lines=() file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && stanzas+=("$file")
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && lines+=("$file")
    done
    local sources='' entries=''
    [ ${#stanzas[@]} -eq 0 ] || sources=$(awk '
        function flush() {
            if (types ~ /(^| )deb( |$)/) { print "Types: deb-src"; printf "%s\n", body }
            types = ""; body = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
        { body = body $0 "\n" }
        END { flush() }' "${stanzas[@]}")
    [ ${#lines[@]} -eq 0 ] ||
        entries=$(sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "${lines[@]}")
    if [ -z "$sources" ] && [ -z "$entries" ]; then
        echo "No apt sources found to add deb-src entries for." >&2
        exit 1
    fi
    if [ -n "$sources" ]; then
        echo "Adding deb-src entries: /etc/apt/sources.list.d/quarnel-deb-src.sources"
        printf '%s\n' "$sources" | "${sudo[@]}" tee /etc/apt/sources.list.d/quarnel-deb-src.sources \
            >/dev/null
    fi
    if [ -n "$entries" ]; then
        echo "Adding deb-src entries: /etc/apt/sources.list.d/quarnel-deb-src.list"
        printf '%s\n' "$entries" | "${sudo[@]}" tee /etc/apt/sources.list.d/quarnel-deb-src.list \
            >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
}

# Only Core, Gui, Network, Widgets and Test are built, and what the program does not use is off
# to save build time: Network serves the local socket of the one front end per folder, so it
# goes without TLS. OpenGL, DirectWrite 3 and tablet events (whose header Debian's source lacks) do
# not build with this toolchain and source. The bundled FreeType stays on: the offscreen
# platform plugin that the tests use needs it.
qt_test_configure=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_network=ON
    -DFEATURE_ssl=OFF
    -DFEATURE_dtls=OFF
    -DFEATURE_schannel=OFF
    -DFEATURE_openssl=OFF
    -DFEATURE_networkinformation=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
)
# The Qt whose files the zip ships: the same without FreeType, which nothing but the tests'
# offscreen plugin uses; Windows draws the program's text with its own font engine.
qt_ship_configure=()
for option in "${qt_test_configure[@]}"; do
    case $option in
        -DFEATURE_freetype=ON) qt_ship_configure+=(-DFEATURE_freetype=OFF) ;;
        -DFEATURE_system_freetype=OFF) ;;
        *) qt_ship_configure+=("$option") ;;
    esac
done
qt_configure=()
qt_version=
qt_prefix=
qt_work=

# choose_qt_prefix OPTIONS_ARRAY: the cache entry of the Qt built with those options. The key
# holds no path of the checkout, so that every clone on the machine shares one Qt.
choose_qt_prefix() {
    local -n options=$1
    qt_configure=("${options[@]}")
    qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
    local compiler_id key
    compiler_id=$("$triple-g++-posix" --version | head -n 1)
    key=$(printf '%s\n' "${qt_configure[@]}" "$compiler_id" | cat - "$toolchain" | sha256sum)
    qt_prefix=$cache_root/$qt_version-${key:0:12}
}

# Builds and installs Qt into a temporary folder beside the cache entry and renames it into
# place once complete, so an interrupted build leaves no half-made entry behind. Each entry
# has a lock of its own: a checkout that only needs a Qt that is there does not wait while
# another one is built.
build_qt() {
    mkdir -p "$cache_root"
    [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ] && return
    exec 9>"$qt_prefix.lock"
    flock 9
    if [ ! -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        # Holding the lock, any temporary folder left is from a run that was killed.
        rm -rf "$qt_prefix".build-*
        qt_work=$(mktemp -d "$qt_prefix.build-XXXXXX")
        trap 'rm -rf "$qt_work"' EXIT
        build_qt_into "$qt_work"
        rm -rf "$qt_work"
        trap - EXIT
    fi
    exec 9>&-
}

build_qt_into() {
    local work=$1

    echo "Building Qt $qt_version for Windows into $qt_prefix (once per machine)"
    fetch_qt_source "$work"
    configure_qt "$work/build" "$qt_prefix"
    # Qt's own build warns by the thousand; its log is shown only when it fails.
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
        grep -E -B 2 -A 8 'error|FAILED' "$work/build.log" | tail -n 80 >&2
        exit 1
    }
    DESTDIR=$work/stage cmake --install "$work/build" >/dev/null
    record_qt_notices "$work/build" "$work/stage$qt_prefix/notices"
    mv "$work/stage$qt_prefix" "$qt_prefix"
}

qt_source=
fetch_qt_source() {
    local work=$1
    ensure_deb_src
    (cd "$work" && apt-get source -qq "qt6-base=$qt_version" >/dev/null 2>&1) || {
        echo "apt-get source qt6-base=$qt_version failed" >&2
        exit 1
    }
    qt_source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
}

configure_qt() {
    local build=$1 prefix=$2
    cmake -S "$qt_source" -B "$build" "${qt_configure[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" >"$build.configure.log" 2>&1 || {
        tail -n 40 "$build.configure.log" >&2
        exit 1
    }
}

# What the zip's licence notice is made from: for every library of the Qt build, the
# third-party code that went into it with its licence texts (scripts/qt-notices.py), and the
# source package and configure line that it was built from.
record_qt_notices() {
    local build=$1 into=$2
    local artefacts
    artefacts=$(ninja -C "$build" -t targets all | grep -oE '^(bin|plugins|lib)/[^:]*\.(dll|a)' |
        sort -u)
    # shellcheck disable=SC2086 # one artefact a word
    QUARNEL_JOBS=$jobs python3 scripts/qt-notices.py "$qt_source" "$build" "$into" $artefacts
    printf 'qt6-base=%s\n' "$qt_version" >"$into/debian-source"
    printf '%s\n' "${qt_configure[@]}" >"$into/configure-options"
}

# CTest runs each test executable through wine-run.sh, so `ctest --test-dir build/windows`
# runs the Windows tests under Wine.
build_project() {
    # A build folder configured against another Qt keeps that Qt's paths in its cache, whatever
    # the prefix path says: it is configured anew.
    local cached
    cached=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' build/windows/CMakeCache.txt 2>/dev/null || true)
    if [ -n "$cached" ] && [ "$cached" != "$qt_prefix/lib/cmake/Qt6" ]; then
        echo "build/windows was configured against another Qt: configuring it anew"
        rm -f build/windows/CMakeCache.txt
    fi
    cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$qt_prefix" \
        -DCMAKE_FIND_ROOT_PATH="$qt_prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" -DQUARNEL_WERROR=ON >/dev/null
    cmake --build build/windows -j "$jobs"
    # Where package-windows.sh takes the Qt files that the zip ships.
    printf '%s\n' "$ship_prefix" >build/windows/shipped-qt
}

ship_prefix=
main() {
    install_missing
    choose_qt_prefix qt_ship_configure
    build_qt
    ship_prefix=$qt_prefix
    choose_qt_prefix qt_test_configure
    build_qt
    if $qt_only; then
        echo "$qt_prefix"
    else
        build_project
    fi
}

# One line, read whole before it runs: a checkout that changes this file during a long Qt
# build cannot make the rest of it run from the wrong place.
main; exit
