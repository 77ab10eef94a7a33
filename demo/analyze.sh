#!/bin/sh
# DEMONSTRATION ANALYZER - it does not analyse anything.
#
# It stands in for a real analyzer so that the Quarnel Frontend can be tried out: it checks
# that the firmware file exists, then writes the same made-up media code table for every
# firmware into fe_input.dat in the current directory (the program directory).
#
# Usage: /bin/sh ./analyze.sh FIRMWARE_PATH
#
# fe_input.dat is a bare run of 54-byte records: code (32 bytes, space-padded), label
# (20 bytes, space-padded, the media family in its last four bytes), kind ('+' for a
# plus-format code) and the speed mask byte.

LC_ALL=C
export LC_ALL

# The front end shows the last lines of a failed run, and keeps a terminal window open after
# it until Enter.
fail() {
    printf 'analyze.sh: %s\n' "$1" >&2
    exit 1
}

[ "$#" -eq 1 ] || fail "expected exactly one argument, the firmware path (got $#)"
[ -f "$1" ] || fail "no such firmware file: $1"
[ -r "$1" ] || fail "cannot read the firmware file: $1"

printf '%s\n' 'Demonstration analyzer: this does not really analyse the firmware.'
printf 'Firmware: %s\n' "$1"
printf 'Size: %s bytes\n' "$(wc -c <"$1" | tr -d ' ')"

# The front end shows a waiting state while the analyzer runs; let it be seen.
sleep 1

# The front end reads fe_input.dat as soon as it appears, so it must only appear complete.
tmp=./fe_input.dat.tmp.$$
trap 'rm -f "$tmp"' EXIT
trap 'exit 1' HUP INT TERM

# Prints one record. $4 is the speed mask in decimal; printf takes a byte only as an octal
# escape, and the arithmetic spells the octal digits without a subshell.
record() {
    printf '%-32s%-20s%s' "$1" "$2" "$3"
    # shellcheck disable=SC2059 # the format is the byte as an octal escape
    printf "\\$(($4 / 64))$(($4 / 8 % 8))$(($4 % 8))"
}

# code|label|kind|mask (bit 0 1x, 1 2x/2.4x, 2 4x, 3 6x, 4 8x; bits 5-7 carried along)
while IFS='|' read -r code label kind mask; do
    record "$code" "$label" "$kind" "$mask"
done >"$tmp" <<'EOF' || fail "cannot write $tmp"
DEMO_PR01|Demo Disc 4x    +R/W|+|7
DEMO_PR02|Demo Disc 8x    +R/W|+|31
DEMO_PR03|Sample Disc 2.4x+R/W|+|3
DEMO_PR04|Demo Archive 8x +R/W|+|231
DEMO_PRW01|Demo Rewrite 4x +R/W|-|5
DEMO_R01|Demo Disc 4x    -R|-|7
DEMO_R02|Demo Disc 8x      -R|-|31
DEMO_R03|Sample Disc 2x  -R|-|35
DEMO_R04|Demo Budget 1x    -R|-|1
DEMO_RW01|Demo Rewrite 2x  -RW|-|3
DEMO_RW02|Demo Rewrite 4x  -RW|-|7
DEMO_RW03|Sample Rewrite   -RW|-|79
EOF

mv -f "$tmp" ./fe_input.dat || fail 'cannot rename the table to fe_input.dat'

printf '%s\n' 'Wrote fe_input.dat with 12 made-up media codes.'
