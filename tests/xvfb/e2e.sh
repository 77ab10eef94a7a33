#!/usr/bin/env bash
# End-to-end tests: the real executable, copied into a program folder of its own with the
# test back ends of fixture/, on a private Xvfb display, driven with xdotool.
#
# Usage: e2e.sh CASE EXECUTABLE SHOT_DIR
#   window    the window comes up titled, sized and in its start state, in its own folder
#   road      Load, select and edit codes by mouse and keyboard, Patch, then Patch without a
#             patcher: a message box, and the program goes on
#   terminal  with a terminal emulator on PATH the back ends run inside it
#   failing   an analyzer that fails: a message box with its exit status and its last lines
#   ended     the program ends while the analyzer runs; the analyzer still writes its table
#   refocus   the first Down arrow selects the first entry also after the window got the
#             focus back once the list was filled
#   cmdline   a firmware named on the command line, relative to the folder the program was
#             started in, is analyzed and listed at start
#   fresh-install  under a window manager, a fresh install (the back end only in demo/) started
#             with a firmware: the message about the missing analyzer opens over the window
#   accessibility  over AT-SPI, as a screen reader sees it: the status line is a status bar that
#             tells each new status, and the speed boxes name the selected media code
#   odd-folder  started from a folder whose name is not valid UTF-8, the program says so and
#             ends, acting on no folder
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

case_name=${1:?case}
executable=${2:?executable}
XS_SHOTS=${3:?screenshot folder}
here=$(cd "$(dirname "$0")" && pwd)
XS_NAME="e2e $case_name"
# shellcheck source-path=SCRIPTDIR source=xsession.sh
. "$here/xsession.sh"

missing_tools=$(xs_missing_tools)
if [ -n "$missing_tools" ]; then
    echo "skipped: not installed: $missing_tools"
    exit 77
fi

# The accessibility case runs on a session bus of its own, which AT-SPI's bus is found on.
if [ "$case_name" = accessibility ] && [ -z "${QUARNEL_E2E_OWN_BUS:-}" ]; then
    if ! command -v dbus-run-session >/dev/null 2>&1 || [ ! -x /usr/libexec/at-spi-bus-launcher ] ||
        ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "skipped: not installed: dbus-run-session, at-spi2-core or python3-pyatspi"
        exit 77
    fi
    QUARNEL_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

XS_WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-e2e.XXXXXX")
# Spaces in every path the program hands on, and double quotes in the typed names, which Qt's
# dialog would read as quotes around several names: quoting faults show up at once.
program="$XS_WORK/program dir"
firmware="$XS_WORK/firmware files/my \"best\" firmware.bin"
outdir="$XS_WORK/output files"
rm -rf "$XS_SHOTS"
xs_begin
trap 'report_failure $?' EXIT

# On a failure the program's output tells most; on success the temporary folder goes.
report_failure() {
    local status=$1
    # A held test analyzer gives up at once instead of waiting out its 30 seconds.
    touch "$program/release-table" 2>/dev/null || :
    xs_cleanup
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- program output ---" >&2
        cat "$XS_WORK/program.log" >&2 2>/dev/null || :
        echo "--- files kept in $XS_WORK; screenshots in $XS_SHOTS" >&2
    else
        rm -rf "$XS_WORK"
    fi
}

mkdir -p "$program" "${firmware%/*}" "$outdir" "$XS_WORK/elsewhere"
cp "$executable" "$program/quarnel-frontend"
cp "$here/fixture/analyze.sh" "$here/fixture/quarnel.sh" "$program/"
printf 'firmware bytes\n' >"$firmware"
xs_tool_dir "$XS_WORK/bin" mv cp sleep tee

start() {
    xs_start_program "$program/quarnel-frontend" "$XS_WORK/elsewhere" "$XS_WORK/bin" \
        "$XS_WORK/program.log"
    main=$(xs_wait_window "$XS_TITLE")
}

# Load: the Open dialog takes the firmware path; the analyzer is held until release.
load() {
    xs_keys "$main" alt+l
    xs_dialog_answer "$main" 'Select File to Patch' "$firmware"
    xs_wait_file "$program/analyze.args" 'the analyzer'
    xs_args_are "$program/analyze.args" "$firmware" ||
        xs_die "the analyzer received $(xs_show_args "$program/analyze.args")"
}

release_table() {
    touch "$program/release-table"
}

patch() {
    rm -f "$program/quarnel.args"
    xs_keys "$main" alt+p
    xs_dialog_answer "$main" 'Select Output File' "$1"
}

idle='list=empty sel=none boxes=----- cap=2x'

case $case_name in
window)
    start
    [ "$(xdotool getwindowname "$main")" = "$XS_TITLE" ] ||
        xs_die "the window is titled \"$(xdotool getwindowname "$main")\""
    xdotool getwindowgeometry "$main" | grep -q 'Geometry: 280x281$' ||
        xs_die "the window is not 280x281: $(xdotool getwindowgeometry "$main")"
    xs_expect "$main" "$idle patch=off" start
    [ "$(readlink "/proc/$XS_PROGRAM_PID/cwd")" = "$program" ] ||
        xs_die "the working directory is $(readlink "/proc/$XS_PROGRAM_PID/cwd"), not the program folder"
    ;;

road)
    # A table left by an earlier analysis must not be read for the new firmware.
    printf '%-32s%-20s-\037' STALE_CODE 'Stale Disc        -R' >"$program/fe_input.dat"
    start
    xs_expect "$main" "$idle patch=off" start
    status_at_start=$XS_STATUS
    load
    [ ! -e "$program/stale-table-was-left" ] || xs_die "the old fe_input.dat was not deleted"
    # Focus now, while the list is empty, as a desktop would when the dialog closes.
    xs_focus "$main"
    xs_expect "$main" "$idle patch=off" waiting "$status_at_start"
    release_table
    xs_expect "$main" "list=text sel=none boxes=----- cap=2x patch=on" loaded "$XS_STATUS"

    # row: code, loaded mask -> edit
    #   0 E2E_PLUS_A   6 (2.4x 4x)       tick 8x       -> 22
    #   1 E2E_DASHR_A 31 (1x..8x)        untick 8x     -> 15
    #   2 E2E_DASHR_B  3 (1x 2x)         tick and untick 4x: unchanged, not written
    #   3 E2E_RW_A     3 (1x 2x)         tick 4x       -> 7
    #   4 E2E_PLUS_B  30                 untouched
    xs_keys "$main" Down
    xs_expect "$main" 'list=text sel=0 boxes=-xxoo cap=2.4x patch=on' key-first-entry
    xs_click_box "$main" 4
    xs_expect "$main" '*sel=0 boxes=-xxox cap=2.4x*' tick-8x
    xs_click_row "$main" 1
    xs_expect "$main" '*sel=1 boxes=xxxxx cap=2x*' click-entry-1
    xs_keys "$main" Down
    xs_expect "$main" '*sel=2 boxes=xxooo cap=2x*' key-entry-2
    xs_click_box "$main" 2
    xs_expect "$main" '*sel=2 boxes=xxxoo*' tick-4x
    xs_click_box "$main" 2
    xs_expect "$main" '*sel=2 boxes=xxooo*' untick-4x
    xs_click_row "$main" 3
    xs_expect "$main" '*sel=3 boxes=xxooo cap=2x*' click-entry-3
    xs_click_box "$main" 2
    xs_expect "$main" '*sel=3 boxes=xxxoo*' tick-4x
    xs_click_row "$main" 1
    xs_expect "$main" '*sel=1 boxes=xxxxx*' click-entry-1
    xs_click_box "$main" 4
    xs_expect "$main" '*sel=1 boxes=xxxxo*' untick-8x
    # Back on an edited entry the boxes show the edit, not the loaded mask.
    xs_click_row "$main" 0
    xs_expect "$main" 'list=text sel=0 boxes=-xxox cap=2.4x patch=on' click-entry-0

    output="$outdir/patched \"best\" firmware.bin"
    patch "$output"
    xs_wait_file "$program/quarnel.args" 'the patcher'
    xs_args_are "$program/quarnel.args" "$firmware" "$output" ||
        xs_die "the patcher received $(xs_show_args "$program/quarnel.args")"
    expected="$XS_WORK/expected-config.pl"
    # shellcheck disable=SC2016 # Perl's sigils, not the shell's
    printf '%s\r\n' \
        '# This configuration file was automatically generated by the Quarnel Frontend.' \
        '$ENABLE_PLUS_FORMAT_HACKING = 1;' \
        '$ENABLE_DASH_FORMAT_HACKING = 1;' \
        '@PLUS_PATCHES = (' '[ E2E_PLUS_A, 22 ],' ');' \
        '@DASHR_PATCHES = (' '[ E2E_DASHR_A, 15 ],' ');' \
        '@DASHRW_PATCHES = (' '[ E2E_RW_A, 7 ],' ');' \
        '1;' >"$expected"
    [ -e "$program/config.pl.seen" ] || xs_die "there was no config.pl when the patcher started"
    cmp -s "$program/config.pl.seen" "$expected" || {
        diff <(od -c "$expected") <(od -c "$program/config.pl.seen") >&2 || :
        xs_die "config.pl differs from the edits made (diff of od -c above)"
    }
    xs_shot patched

    # Without a patcher: a message box over the window, then the program goes on.
    rm "$program/quarnel.sh"
    patch "$outdir/second output.bin"
    box=$(xs_wait_window "$XS_TITLE" "$main")
    xs_shot message-box
    xs_keys "$box" Return
    xs_wait_window_gone "$box" "$XS_TITLE"
    xs_program_alive || xs_die "the program ended after the message box"
    xs_windows "$XS_TITLE" | grep -qx "$main" || xs_die "the main window is gone"
    xs_expect "$main" 'list=text sel=0 boxes=-xxox cap=2.4x patch=on' after-message-box
    # Still answering: Patch opens its dialog again.
    xs_keys "$main" alt+p
    dialog=$(xs_wait_window 'Select Output File' "$main")
    xs_keys "$dialog" Escape
    xs_wait_window_gone "$dialog" 'Select Output File'
    xs_program_alive || xs_die "the program ended after the dialog was cancelled"
    ;;

terminal)
    # Stand-ins that record the command they get and run it, as a terminal would.
    cat >"$XS_WORK/bin/xdg-terminal-exec" <<'END'
#!/bin/sh
printf '%s\0' "$@" >terminal-xdg.args
[ "${1%%=*}" = --title ] || exit 1
shift
exec "$@"
END
    cat >"$XS_WORK/bin/x-terminal-emulator" <<'END'
#!/bin/sh
printf '%s\0' "$@" >terminal-x.args
[ "$1" = -T ] && [ "$3" = -e ] || exit 1
shift 3
exec "$@"
END
    chmod +x "$XS_WORK/bin/xdg-terminal-exec" "$XS_WORK/bin/x-terminal-emulator"
    release_table
    start
    # Both on PATH: xdg-terminal-exec is preferred.
    load
    # The terminal runs a shell line around the back end, whose own command comes last.
    xs_args_end_with "$program/terminal-xdg.args" /bin/sh "$program/analyze.sh" "$firmware" ||
        xs_die "xdg-terminal-exec received $(xs_show_args "$program/terminal-xdg.args")"
    [ ! -e "$program/terminal-x.args" ] || xs_die "x-terminal-emulator ran although xdg-terminal-exec is there"
    xs_expect "$main" "list=text sel=none boxes=----- cap=2x patch=on" loaded
    # Each titles its window with the back end's name.
    [ "$(head -c 19 "$program/terminal-xdg.args" | tr '\0' ' ')" = '--title=analyze.sh ' ] ||
        xs_die "xdg-terminal-exec received $(xs_show_args "$program/terminal-xdg.args") as its title"
    # Only x-terminal-emulator left: it gets the title after -T and the command after -e.
    rm "$XS_WORK/bin/xdg-terminal-exec"
    output="$outdir/patched firmware.bin"
    patch "$output"
    xs_wait_file "$program/quarnel.args" 'the patcher'
    # shellcheck disable=SC2015 # either check failing is the failure
    [ "$(head -c 17 "$program/terminal-x.args" | tr '\0' ' ')" = '-T quarnel.sh -e ' ] &&
        xs_args_end_with "$program/terminal-x.args" /bin/sh "$program/quarnel.sh" "$firmware" "$output" ||
        xs_die "x-terminal-emulator received $(xs_show_args "$program/terminal-x.args")"
    xs_args_are "$program/quarnel.args" "$firmware" "$output" ||
        xs_die "the patcher received $(xs_show_args "$program/quarnel.args")"
    xs_shot patched
    ;;

failing)
    # An analyzer that fails: the message box names its exit status, its last lines are the
    # box's details, and the program goes on.
    cat >"$program/analyze.sh" <<'END'
printf 'reading %s\n' "$1"
printf 'analyze.sh: unsupported firmware\n' >&2
exit 3
END
    start
    xs_expect "$main" "$idle patch=off" start
    status_at_start=$XS_STATUS
    xs_keys "$main" alt+l
    xs_dialog_answer "$main" 'Select File to Patch' "$firmware"
    box=$(xs_wait_window "$XS_TITLE" "$main")
    xs_shot analyzer-failed
    # Show Details... comes after OK in the focus chain.
    xs_keys "$box" Tab space
    sleep 0.5
    xs_shot analyzer-failed-details
    xs_keys "$box" Escape
    xs_wait_window_gone "$box" "$XS_TITLE"
    xs_program_alive || xs_die "the program ended after the message box"
    xs_expect "$main" "$idle patch=off" analysis-failed "$status_at_start"
    # Load still answers: a user leaves a failed analysis with another Load.
    xs_keys "$main" alt+l
    dialog=$(xs_wait_window 'Select File to Patch' "$main")
    xs_keys "$dialog" Escape
    xs_wait_window_gone "$dialog" 'Select File to Patch'
    ;;

ended)
    # The program ends while its analyzer is held; the analyzer is no child of the program's
    # to end with it, and still writes its table.
    start
    load
    kill "$XS_PROGRAM_PID"
    wait "$XS_PROGRAM_PID" 2>/dev/null || :
    release_table
    xs_wait_file "$program/fe_input.dat" "the analyzer's table after the program ended"
    start # for the checks every case ends with
    ;;

refocus)
    release_table
    start
    load
    xs_expect "$main" "list=text sel=none boxes=----- cap=2x patch=on" loaded
    # The focus comes back only now, as after a look at the analyzer's terminal.
    xs_keys "$main" Down
    xs_expect "$main" 'list=text sel=0 boxes=-xxoo cap=2.4x patch=on' key-first-entry
    ;;

cmdline)
    release_table
    xs_start_program "$program/quarnel-frontend" "$XS_WORK/elsewhere" "$XS_WORK/bin" \
        "$XS_WORK/program.log" "../firmware files/${firmware##*/}"
    main=$(xs_wait_window "$XS_TITLE")
    xs_wait_file "$program/analyze.args" 'the analyzer'
    xs_args_are "$program/analyze.args" "$firmware" ||
        xs_die "the analyzer received $(xs_show_args "$program/analyze.args")"
    xs_expect "$main" "list=text sel=none boxes=----- cap=2x patch=on" loaded
    ;;

fresh-install)
    xs_start_wm || {
        echo "skipped: openbox is not installed"
        exit 77
    }
    mkdir -p "$program/demo"
    mv "$program/analyze.sh" "$program/quarnel.sh" "$program/demo/"
    xs_start_program "$program/quarnel-frontend" "$XS_WORK/elsewhere" "$XS_WORK/bin" \
        "$XS_WORK/program.log" "$firmware"
    main=$(xs_wait_window "$XS_TITLE")
    box=$(xs_wait_window "$XS_TITLE" "$main")
    xs_shot fresh-install
    read -r mx my mw mh < <(xs_geometry "$main")
    read -r bx by bw bh < <(xs_geometry "$box")
    cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    if [ "$cx" -lt "$mx" ] || [ "$cx" -ge $((mx + mw)) ] || [ "$cy" -lt "$my" ] || [ "$cy" -ge $((my + mh)) ]; then
        xs_die "the message box ($bw x $bh at $bx,$by) is not over the window ($mw x $mh at $mx,$my)"
    fi
    xs_keys "$box" Return
    xs_wait_window_gone "$box" "$XS_TITLE"
    ;;

accessibility)
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$XS_WORK/at-spi.log" 2>&1 &
    at_spi=$!
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start
    /usr/bin/python3 "$here/accessibility.py" "$XS_WORK" >"$XS_WORK/accessibility.log" 2>&1 &
    reader=$!
    xs_wait_file "$XS_WORK/listening" 'the screen reader stand-in'
    load
    poll "$wait_seconds" grep -qx 'Waiting for media code analysis...' "$XS_WORK/told" ||
        xs_die "the wait was not told: $(cat "$XS_WORK/accessibility.log")"
    release_table
    xs_expect "$main" "list=text sel=none boxes=----- cap=2x patch=on" loaded
    xs_keys "$main" Down
    xs_expect "$main" 'list=text sel=0 boxes=-xxoo cap=2.4x patch=on' key-first-entry
    touch "$XS_WORK/go"
    wait "$reader" || xs_die "what AT-SPI showed: $(cat "$XS_WORK/accessibility.log")"
    kill "$at_spi" 2>/dev/null || :
    ;;

odd-folder)
    # A Latin-1 byte (0xE9) in the folder's name: Qt cannot name that folder, so the program
    # must refuse it rather than fall back to another one.
    odd="$XS_WORK/old archive caf"$'\xe9'" of firmware tools kept from an earlier machine"
    mkdir -p "$odd"
    cp "$executable" "$odd/quarnel-frontend"
    cp "$here/fixture/analyze.sh" "$here/fixture/quarnel.sh" "$odd/"
    xs_start_program "$odd/quarnel-frontend" "$XS_WORK/elsewhere" "$XS_WORK/bin" \
        "$XS_WORK/program.log"
    box=$(xs_wait_window "$XS_TITLE")
    xs_shot refusal
    [ "$(readlink "/proc/$XS_PROGRAM_PID/cwd")" = "$XS_WORK/elsewhere" ] ||
        xs_die "the working directory became $(readlink "/proc/$XS_PROGRAM_PID/cwd")"
    xs_keys "$box" Return
    poll "$wait_seconds" eval '! xs_program_alive' || xs_die "the program went on after the message"
    status=0
    wait "$XS_PROGRAM_PID" || status=$?
    XS_PROGRAM_PID=
    [ "$status" -eq 1 ] || xs_die "the program ended with status $status, not 1"
    [ -z "$(ls -A "$XS_WORK/elsewhere")" ] || xs_die "files appeared where it was started"
    # shellcheck disable=SC2012 # the folder holds only names of the test's own
    [ "$(ls -A "$odd" | sort | tr '\n' ' ')" = "analyze.sh quarnel-frontend quarnel.sh " ] ||
        xs_die "the program folder changed: $(ls -A "$odd")"
    xs_say "passed; screenshots in $XS_SHOTS"
    exit 0
    ;;

*)
    xs_die "unknown case $case_name"
    ;;
esac

xs_program_alive || xs_die "the program ended"
# In a sanitizer build a report that did not stop the program still fails the case.
! grep -qE 'ERROR: AddressSanitizer|runtime error:' "$XS_WORK/program.log" ||
    xs_die "the sanitizers reported a fault"
xs_say "passed; screenshots in $XS_SHOTS"
