#!/usr/bin/env bash
# Installing the menu entry, as a user does, leaves the default program of every file type as
# it was: the entry claims no type that other programs own, so a double click on an untyped
# file or a .exe never starts the analyzer. The entry still takes a file for "Open With".
#   desktopentry.sh ENTRY PROGRAM
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
entry=${1:?desktop entry}
program=${2:?program}
for tool in gio update-desktop-database desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "skipped: not installed: $tool"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-entry.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A desktop of its own; the system's MIME database stays, to name the types of files.
export XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config-dirs
export XDG_DATA_DIRS=$work/system:/usr/share
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" \
    "$work/system/applications" "$work/bin"
# The program folder on PATH, as the entry asks; a desktop offers no entry it cannot start.
ln -s "$(realpath "$program")" "$work/bin/quarnel-frontend"
export PATH=$work/bin:$PATH

# The types a firmware file may have here: the untyped one, what this system calls a .exe and
# a .bin, and the names other systems give a .exe.
printf 'MZ\220\0' >"$work/sample.exe"
printf '\0\1\2\3' >"$work/sample.bin"
types=(application/octet-stream application/x-ms-dos-executable application/x-msdos-program)
for file in "$work/sample.exe" "$work/sample.bin"; do
    types+=("$(gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')")
done
mapfile -t types < <(printf '%s\n' "${types[@]}" | sort -u)

# A program of the system that owns every one of them, as a hex viewer or Wine does.
{
    printf '[Desktop Entry]\nType=Application\nName=Owner\nExec=true %%f\nMimeType='
    printf '%s;' "${types[@]}"
    printf '\n'
} >"$work/system/applications/owner.desktop"
update-desktop-database "$work/system/applications"

defaults() {
    local type
    for type in "${types[@]}"; do gio mime "$type"; done
}
before=$(defaults)
cp "$entry" "$XDG_DATA_HOME/applications/"
update-desktop-database "$XDG_DATA_HOME/applications"
after=$(defaults)

status=0
if [ "$after" != "$before" ]; then
    echo "installing the entry changed the programs of file types (${types[*]}):"
    diff <(echo "$before") <(echo "$after") || :
    status=1
fi
desktop-file-validate "$entry" || status=1
grep -q '^Exec=.* %f$' "$entry" || { echo "the entry's Exec line takes no file"; status=1; }
[ $status -eq 0 ] && echo "the defaults of ${types[*]} stay as they were"
exit $status
