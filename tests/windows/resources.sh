#!/usr/bin/env bash
# The resources that Windows reads from the executable: one icon group holding every size of
# packaging/icons with the same pixels, version information with the project's version and
# copyright line, and one start-up manifest that declares per-monitor DPI awareness (v2), the
# common controls 6 and Windows 10, and no process code page.
#
# Usage: resources.sh EXE VERSION COPYRIGHT ICON_FOLDER
# Exits 77 (skipped) when a tool it needs is missing (wrestool and icotool: Debian's icoutils).
set -euo pipefail
exe=${1:?EXE}
version=${2:?VERSION}
copyright=${3:?COPYRIGHT}
icons=${4:?ICON_FOLDER}

for tool in wrestool icotool compare strings od; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-resources.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# Type 14 is an icon group, 16 the version information, 24 a manifest.
count() { wrestool -l --type="$1" "$exe" | grep -c . || :; }
[ "$(count 14)" -eq 1 ] || fail "expected one icon group: $(wrestool -l "$exe")"
[ "$(count 16)" -eq 1 ] || fail "expected one version resource: $(wrestool -l "$exe")"
[ "$(count 24)" -eq 1 ] || fail "expected one manifest: $(wrestool -l "$exe")"
wrestool -l --type=24 --name=1 "$exe" | grep -q . || fail "the manifest is not resource 1"

# The icon: every drawn size, pixel for pixel.
wrestool -x --type=14 -o "$work/icon.ico" "$exe"
mkdir "$work/icon"
icotool -x -o "$work/icon" "$work/icon.ico"
for png in "$icons"/quarnel-frontend-*.png; do
    size=${png##*-}
    size=${size%.png}
    extracted=("$work"/icon/*_"${size}x${size}x32.png")
    if [ ! -f "${extracted[0]}" ]; then
        fail "the icon has no ${size}x${size} image: $(icotool -l "$work/icon.ico")"
        continue
    fi
    differing=$(compare -metric AE "$png" "${extracted[0]}" null: 2>&1) || :
    [ "$differing" = 0 ] || fail "the ${size}x${size} icon differs from $png in $differing pixels"
done
images=$(icotool -l "$work/icon.ico" | grep -c .)
pngs=("$icons"/quarnel-frontend-*.png)
[ "$images" -eq "${#pngs[@]}" ] ||
    fail "the icon has $images images: $(icotool -l "$work/icon.ico")"

# The version information: the fixed part's numbers and the strings Explorer shows.
wrestool -x --raw --type=16 -o "$work/version.bin" "$exe"
IFS=. read -r major minor patch tweak _ <<<"$version.0.0.0"
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24)); }
numbers=$(le32 $((major << 16 | minor)))$(le32 $((patch << 16 | tweak)))
hex=$(od -An -v -tx1 "$work/version.bin" | tr -d ' \n')
# VS_FIXEDFILEINFO: its signature and structure version, then the file's and product's versions.
[[ $hex == *bd04effe00000100$numbers$numbers* ]] ||
    fail "the fixed version numbers are not $major.$minor.$patch.$tweak"
strings -el -n 1 "$work/version.bin" >"$work/version.txt"
value() { grep -x -A 1 "$1" "$work/version.txt" | sed -n 2p; }
for pair in "ProductName=Quarnel Frontend" "FileDescription=Quarnel Frontend" \
    "ProductVersion=$version" "FileVersion=$version" "LegalCopyright=$copyright" \
    "OriginalFilename=quarnel-frontend.exe"; do
    key=${pair%%=*}
    [ "$(value "$key")" = "${pair#*=}" ] ||
        fail "$key is \"$(value "$key")\", not \"${pair#*=}\""
done

# The manifest.
wrestool -x --raw --type=24 --name=1 -o "$work/manifest.xml" "$exe"
manifest=$(tr -s ' \r\n' ' ' <"$work/manifest.xml")
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"
fi
for wanted in '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
    [[ $manifest == *"$wanted"* ]] || fail "the manifest lacks $wanted"
done
[[ $manifest != *"<activeCodePage"* ]] || fail "the manifest sets a process code page"
exit $failed
