#!/bin/sh
# Writes sample-firmware.bin, a made-up 4 KiB file to open in the Quarnel Frontend together
# with the demonstration back end. It is not a firmware for any device.
#
# Usage: sh make-sample-firmware.sh [OUTPUT_PATH]
# Without an argument it writes sample-firmware.bin next to this script. The content is the
# same on every run.

# The printf formats are built from octal escapes; the ramp's arithmetic is meant as written.
# shellcheck disable=SC2059,SC2017
set -e
LC_ALL=C
export LC_ALL

out=${1:-$(dirname -- "$0")/sample-firmware.bin}

header='QUARNEL DEMO FIRMWARE - NOT A REAL FIRMWARE
Made-up sample data for trying out the Quarnel Frontend.
'
header_size=256
body_size=3840

# printf takes a byte only as an octal escape; the arithmetic spells the octal digits, so the
# whole body goes out in one printf instead of one process per byte.
escape_of() {
    escape="\\$(($1 / 64))$(($1 / 8 % 8))$(($1 % 8))"
}

{
    printf '%s' "$header"
    pad=$((header_size - ${#header}))
    fmt=
    while [ "$pad" -gt 0 ]; do
        fmt="$fmt\\000"
        pad=$((pad - 1))
    done
    printf "$fmt"

    # A repeating ramp with a stride, so that a hex view shows structure.
    fmt=
    i=0
    while [ "$i" -lt "$body_size" ]; do
        escape_of $(((i * 37 + i / 256 * 11) % 256))
        fmt="$fmt$escape"
        i=$((i + 1))
    done
    printf "$fmt"
} >"$out"

printf 'Wrote %s (%d bytes).\n' "$out" "$((header_size + body_size))"
