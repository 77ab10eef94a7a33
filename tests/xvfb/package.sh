#!/usr/bin/env bash
# The shipped archive: cpack makes it from this build; it unpacks into one folder that holds
# the program, the README, the licences, the desktop entry, the icon and the demonstration back
# end; and the program run from that folder, with the demonstration back end set beside it as
# demo/README.md says, walks the whole demonstration road.
#
# Usage: package.sh CPACK CPACK_CONFIG SHOT_DIR
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

cpack=${1:?cpack}
config=${2:?CPackConfig.cmake}
shots=${3:?screenshot folder}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool xwd xwininfo convert tar; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: FAILED: $*" >&2
    exit 1
}

"$cpack" --config "$config" -G TGZ -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
archives=("$work"/package/quarnel-frontend-*.tar.gz)
if [ ${#archives[@]} -ne 1 ] || [ ! -f "${archives[0]}" ]; then
    fail "expected one quarnel-frontend-*.tar.gz, cpack made: $(ls "$work/package")"
fi
mkdir "$work/unpacked"
tar -xzf "${archives[0]}" -C "$work/unpacked"
folders=("$work"/unpacked/*)
if [ ${#folders[@]} -ne 1 ] || [ ! -d "${folders[0]}" ]; then
    fail "the archive does not unpack into one folder: $(ls "$work/unpacked")"
fi
folder=${folders[0]}

for file in quarnel-frontend README.md quarnel-frontend.desktop quarnel-frontend.svg \
    licenses/README.txt licenses/LGPL-3.txt licenses/GPL-3.txt \
    demo/README.md demo/analyze.sh demo/quarnel.sh demo/analyze.bat demo/quarnel.bat \
    demo/sample-firmware.bin; do
    [ -f "$folder/$file" ] || fail "the archive has no $file"
done
[ -x "$folder/quarnel-frontend" ] || fail "quarnel-frontend is not executable in the archive"
grep -q '^Exec=quarnel-frontend %f$' "$folder/quarnel-frontend.desktop" ||
    fail "the desktop entry does not start quarnel-frontend with the file it is given"
grep -q "^Icon=quarnel-frontend\$" "$folder/quarnel-frontend.desktop" ||
    fail "the desktop entry does not name the icon quarnel-frontend"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$folder/quarnel-frontend.desktop" || fail "the desktop entry is not valid"
fi

cp "$folder/demo/analyze.sh" "$folder/demo/quarnel.sh" "$folder/demo/sample-firmware.bin" "$folder/"
bash "$here/../../scripts/demo-road.sh" "$folder" "$shots"
