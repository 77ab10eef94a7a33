#!/usr/bin/env bash
# Packs the Windows build (scripts/build-windows.sh) into a portable zip: a folder holding
# quarnel-frontend.exe with the Qt and MinGW runtime DLLs and plugins it loads, the README, and
# the demonstration back end with the sample firmware beside the executable, so that unpacking
# and starting the executable is the whole set-up.
#
#   scripts/package-windows.sh [OUTPUT_FOLDER]   (default build/windows-package)
#
# Prints the path of the zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
out=$(realpath -m "${1:-$root/build/windows-package}")
triple=x86_64-w64-mingw32

[ -f "$build/quarnel-frontend.exe" ] || { echo "no $build/quarnel-frontend.exe" >&2; exit 1; }
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
qt_prefix=${qt_dir%/lib/cmake/Qt6}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name=quarnel-frontend-$version-win64

rm -rf "$out"
folder=$out/$name
mkdir -p "$folder/platforms" "$folder/styles"
install -m 644 "$build/quarnel-frontend.exe" "$folder/"
for dll in Qt6Core Qt6Gui Qt6Widgets; do
    install -m 644 "$qt_prefix/bin/$dll.dll" "$folder/"
done
# Qt looks for its plugins in these folders beside the executable.
install -m 644 "$qt_prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
style=$qt_prefix/plugins/styles/qwindowsvistastyle.dll
[ -f "$style" ] && install -m 644 "$style" "$folder/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    install -m 644 "$(realpath "$("$triple-g++-posix" -print-file-name="$dll")")" "$folder/"
done
# Debug information is for the build folder, not for users.
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec "$triple-strip" --strip-unneeded {} +
# Text for Windows readers: CR LF lines.
sed 's/$/\r/' "$root/README.md" >"$folder/README.txt"
sed 's/$/\r/' "$root/demo/README.md" >"$folder/DEMO-README.txt"
install -m 644 "$root/demo/analyze.bat" "$root/demo/quarnel.bat" "$root/demo/demo-table.dat" \
    "$root/demo/sample-firmware.bin" "$folder/"

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$out/$name.zip"
