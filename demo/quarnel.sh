#!/bin/sh
# DEMONSTRATION PATCHER - it does not patch anything.
#
# It stands in for a real patcher so that the Quarnel Frontend can be tried out: it shows
# what the front end wrote into config.pl (in the current directory, the program directory)
# and writes an unchanged copy of the firmware to the output path.
#
# Usage: /bin/sh ./quarnel.sh FIRMWARE_PATH OUTPUT_PATH

LC_ALL=C
export LC_ALL

# The front end shows the last lines of a failed run, and keeps a terminal window open after
# it until Enter.
fail() {
    printf 'quarnel.sh: %s\n' "$1" >&2
    exit 1
}

[ "$#" -eq 2 ] || fail "expected two arguments, the firmware path and the output path (got $#)"
[ -f "$1" ] || fail "no such firmware file: $1"
[ -r "$1" ] || fail "cannot read the firmware file: $1"
[ -d "$2" ] && fail "the output path is a directory: $2"
[ -f ./config.pl ] || fail 'no config.pl in the current directory'

printf '%s\n' 'Demonstration patcher: this does not really patch the firmware.'
printf 'Firmware: %s\n' "$1"
printf 'Output:   %s\n' "$2"
printf '\n'

if command -v perl >/dev/null 2>&1; then
    # config.pl is Perl; let Perl read it rather than guess at its syntax here.
    perl -e '
        no strict;
        my $result = do "./config.pl";
        die "config.pl: $@" if $@;
        die "config.pl: $!\n" unless defined $result;
        my @speeds = ("1x", "2x/2.4x", "4x", "6x", "8x");
        printf "Plus-format hacking: %s\n", $ENABLE_PLUS_FORMAT_HACKING ? "on" : "off";
        printf "Dash-format hacking: %s\n", $ENABLE_DASH_FORMAT_HACKING ? "on" : "off";
        for my $name ("PLUS_PATCHES", "DASHR_PATCHES", "DASHRW_PATCHES") {
            my @list = @{$name};
            printf "\@%s: %d %s\n", $name, scalar @list, @list == 1 ? "entry" : "entries";
            for my $entry (@list) {
                unless (ref $entry eq "ARRAY") {
                    print "  (not a [ code, mask ] entry)\n";
                    next;
                }
                my ($code, $mask) = @$entry;
                $mask = int($mask // 0);
                my $on = join " ", map { $speeds[$_] } grep { $mask & (1 << $_) } 0 .. 4;
                $on = "no speed" if $on eq "";
                $on .= sprintf(" + other bits 0x%02X", $mask & 0xE0) if $mask & 0xE0;
                printf "  %-32s %3d  %s\n", $code // "", $mask, $on;
            }
        }
    ' || fail 'could not read config.pl'
else
    printf '%s\n' 'Perl is not installed; config.pl as the front end wrote it:'
    cat ./config.pl
fi
printf '\n'

# cp refuses to copy a file onto itself, and the copy would be the same bytes anyway.
# shellcheck disable=SC3013 # every /bin/sh of Linux has -ef
if [ -e "$2" ] && [ "$1" -ef "$2" ]; then
    printf '%s\n' 'The output is the firmware file itself; it was left as it is.'
else
    cp -- "$1" "$2" || fail "cannot write the output file: $2"
    printf '%s\n' 'Wrote an unchanged copy of the firmware to the output path.'
fi

printf '%s\n' 'Nothing was changed: this is only a demonstration patcher.'
