#!/usr/bin/env bash
# The Windows program's road under Wine, from the portable zip: unpacked into a program folder,
# started with only the DLLs that the zip holds, a firmware loaded through the system's own
# Open dialog from a folder whose name holds spaces, &, (, ) and ^, the table listed (with a
# Windows-1252 euro sign in a label), a box ticked, and Patch through the system's own Save
# dialog with a typed output name that has no suffix, then once more to the same name through
# the system's replace question; the patcher's console window of each run waits for its key. Entries and boxes are picked by keyboard, never where the
# fonts put them. The demonstration batch files are the back ends, run by Wine's cmd.exe. A
# screenshot of every step goes into SHOT_FOLDER. Then the same road from the command line,
# through cmd.exe and the console twin, with the window's edits.
#
#   scripts/wine-road.sh ZIP [SHOT_FOLDER]   (default build/wine-road)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zip=$(realpath "${1:?usage: $0 ZIP [SHOT_FOLDER]}")
shots=$(realpath -m "${2:-$root/build/wine-road}")
build=$root/build/windows
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$root/scripts/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-wine-road.XXXXXX")
xvfb_pid=
program_pid=
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || :
    [ -z "${WINEPREFIX:-}" ] || wineserver --kill 2>/dev/null || :
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || :
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wine-road: FAILED: $*" >&2
    [ -z "${DISPLAY:-}" ] || import -window root "$shots/failed.png" 2>/dev/null || :
    exit 1
}
step=0
shot() {
    step=$((step + 1))
    import -window root "$shots/$(printf '%02d' "$step")-$1.png"
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1; }
has_window() { [ -n "$(window "$1")" ]; }
# Prints the window's id once it is shown and painted, so that it takes what is typed.
wait_window() {
    poll "$wait_seconds" has_window "$1" || fail "no window \"$1\" appeared"
    poll "$wait_seconds" window_painted "$(window "$1")" || fail "the window \"$1\" was not painted"
    window "$1"
}
gone_window() { ! has_window "$1"; }
# A back end's console window that waits for a key, as the demonstration patcher's does once it
# has written its output: the key that a person presses there, and the window closing.
press_key_in() {
    local console
    # A console is black where nothing is printed: shown is enough.
    poll "$wait_seconds" has_window "$1" || fail "no console window \"$1\" appeared"
    console=$(window "$1")
    xdotool windowfocus --sync "$console" 2>/dev/null || xdotool windowfocus "$console"
    xdotool key Return
    poll "$wait_seconds" gone_window "$1" || fail "the console window \"$1\" stayed after a key"
}
# Wine's dialogs take typed text into the focused field; \ and the shell characters are typed
# as keys.
type_into() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool type --delay 20 "$2"
}

rm -rf "$shots"
mkdir -p "$shots"

# The program folder from the zip, and a firmware folder whose name cmd.exe would parse.
cmake -E chdir "$work" cmake -E tar xf "$zip"
unpacked=("$work"/quarnel-frontend-*-win64)
[ -d "${unpacked[0]}" ] || fail "the zip does not unpack into quarnel-frontend-VERSION-win64/"
program="$work/Quarnel Program"
mv "${unpacked[0]}" "$program"
for file in quarnel-frontend.exe quarnel-backend-console.exe Qt6Core.dll Qt6Gui.dll Qt6Network.dll Qt6Widgets.dll platforms/qwindows.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll README.txt analyze.bat quarnel.bat \
    demo-table.dat sample-firmware.bin; do
    [ -f "$program/$file" ] || fail "the zip has no $file"
done
firmwares="$work/fw & (beta) ^1"
mkdir "$firmwares"
cp "$program/sample-firmware.bin" "$firmwares/FW123.BIN"
cp "$program/sample-firmware.bin" "$firmwares/fw.exe"
echo notes >"$firmwares/notes.txt"
# One more code whose label holds byte 0x80, the euro sign in Windows-1252.
printf '%-32s%-20s+\007' EURO_PR01 $'Price \x80 Disc    +R/W' >>"$program/demo-table.dat"

start_xvfb "$work" 1024x768x24 || fail "Xvfb did not start"
xvfb_pid=$XVFB_PID

# The prefix whose programs use Qt's windows platform, made by wine-run.sh; then the program
# runs with nothing on WINEPATH, so every DLL it loads comes from the zip.
"$root/scripts/wine-run.sh" --platform windows cmd /c exit 0
export WINEPREFIX=$build/wine-prefix-windows WINEPATH='' WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
# The program says how it sets up the system's Save dialog. Wine hands no QT_* variable of the
# Linux environment to a program; the prefix's user environment does.
wine reg add 'HKCU\Environment' /v QT_LOGGING_RULES /d 'quarnel.savedialog.info=true' /f \
    >/dev/null 2>&1
(cd "$program" && exec wine ./quarnel-frontend.exe >"$work/program.log" 2>&1) &
program_pid=$!
main=$(wait_window 'Quarnel Frontend')
shot started

xdotool windowfocus "$main"
xdotool key alt+l
open=$(wait_window 'Select File to Patch')
shot open-dialog-in-program-folder
type_into "$open" "$(windows_path "$firmwares")"
xdotool key Return
sleep 2
shot open-dialog-lists-FW123.BIN-and-fw.exe
# Wine keeps the folder's path in the name field; it is replaced by the firmware's.
xdotool key End
xdotool key --repeat 80 BackSpace
firmware=$firmwares/FW123.BIN
type_into "$open" "$(windows_path "$firmware")"
xdotool key Return
poll "$wait_seconds" gone_window 'Select File to Patch' || fail "the Open dialog did not take $firmware"
# The demonstration analyzer writes its table only for a firmware that exists: the path came
# through cmd.exe whole.
poll "$wait_seconds" test -f "$program/fe_input.dat" || fail "analyze.bat wrote no fe_input.dat"
sleep 1
shot table-listed

# The last entry (the euro label), then its 8x box, by keyboard: how many entries fit in the
# list depends on the fonts. A click just inside the list's top-left corner, which the window's
# fixed layout puts there whatever the fonts, gives the list the focus; End selects the last
# entry; the euro code is a plus-format one, so its 1x box is disabled and the fourth Tab
# reaches the 8x box.
xdotool windowfocus "$main"
xdotool mousemove --window "$main" 12 12 click 1 mousemove 0 0
sleep 0.5
xdotool key End
sleep 0.5
xdotool key --delay 100 Tab Tab Tab Tab space
sleep 0.5
shot euro-entry-8x-ticked

xdotool windowfocus "$main"
xdotool key alt+p
save=$(wait_window 'Select Output File')
typed='out put & (1) ^x'
type_into "$save" "$typed"
shot save-dialog-typed-name
xdotool key Return
output=$firmwares/$typed
either_written() { [ -f "$output" ] || [ -f "$output.bin" ]; }
poll "$wait_seconds" either_written || fail "quarnel.bat wrote no \"$typed\": $(ls "$firmwares")"
if [ ! -f "$output" ]; then
    # Wine's dialog adds the file type's first extension to a name typed without one, even when
    # no default extension was set, which Windows' dialog does not do.
    grep -q "the system's Save dialog, with no default extension" "$work/program.log" ||
        fail "the Save dialog added .bin to \"$typed\", and was not set up without a default extension"
    echo "wine-road: under Wine only: Wine's Save dialog, set up with no default extension, added .bin to the typed name \"$typed\"; Windows' adds none"
    output=$output.bin
fi
# The patcher's console window is its own, also with the program's output redirected, and
# waits for its key; the front end tells the end once it is pressed.
sleep 1
shot patcher-console-waits-for-a-key
press_key_in quarnel.bat
sleep 1
shot patched
# What the patcher's console showed is kept: Show Back-End Output (Ctrl+B) shows it. The click
# in the list's corner gives the window back the keyboard, which the closed console had.
xdotool windowfocus "$main"
xdotool mousemove --window "$main" 12 12 click 1 mousemove 0 0
sleep 0.5
xdotool key ctrl+b
output_window=$(wait_window 'Back-End Output')
sleep 1
shot back-end-output-shows-the-patchers-console
xdotool windowfocus "$output_window"
xdotool key Escape
poll "$wait_seconds" gone_window 'Back-End Output' || fail "the Back-End Output window stayed after Escape"

cmp -s "$output" "$firmware" || fail "the demonstration patcher's copy differs from the firmware"
# A read-only output may be chosen (FOS_NOREADONLYRETURN, 0x8000, is not set).
options=$(sed -n "s/.*the system's Save dialog, with no default extension, options \(0x[0-9a-f]*\).*/\1/p" \
    "$work/program.log" | head -n 1)
if [ -z "$options" ] || [ $((options & 0x8000)) -ne 0 ]; then
    fail "the Save dialog was set up with options ${options:-(none logged)}, which refuse a read-only file"
fi

# Patch once more to the same name: the system's own dialog asks before the file is replaced,
# in a box of its own with the dialog's title. Without a window manager Wine gives the
# keyboard back to no window when the dialog has closed; a click on the status line does.
: >"$output"
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 140 266 click 1 mousemove 0 0
sleep 0.5
xdotool key alt+p
save=$(wait_window 'Select Output File')
type_into "$save" "$(basename "$output")"
xdotool key Return
has_second_box() { [ "$(xdotool search --onlyvisible --name '^Select Output File$' | wc -l)" -ge 2 ]; }
poll "$wait_seconds" has_second_box || fail "no replace question for the existing \"$(basename "$output")\""
sleep 0.5
shot replace-question
xdotool key Return
replaced() { cmp -s "$output" "$firmware"; }
poll "$wait_seconds" replaced || fail "the patcher did not replace \"$(basename "$output")\" after Yes"
press_key_in quarnel.bat
shot replaced

[ "$(grep -c $'\r$' "$program/config.pl")" -eq "$(wc -l <"$program/config.pl")" ] ||
    fail "config.pl has a line not ended by CR LF"
grep -q $'^\\[ EURO_PR01, 22 \\],\r$' "$program/config.pl" ||
    fail "config.pl does not hold the ticked 8x: $(cat "$program/config.pl")"
# The same road from the command line, through the prefix's cmd.exe, which finds the console
# twin quarnel-frontend.com for "quarnel-frontend" and waits for it. The window's config.pl
# serves as the saved edits. While the window holds its folder, a run there is refused and
# touches nothing; in a copy of the folder it writes the config.pl that the window wrote.
saved="$work/saved edits.pl"
cp "$program/config.pl" "$saved"
window_config=$work/window-config.pl
cp "$program/config.pl" "$window_config"
cli_output="$firmwares/cli out.bin"
# in_cmd FOLDER ARGUMENTS: runs "quarnel-frontend ARGUMENTS" from FOLDER in cmd.exe; its
# status, and its output in $work/cli.log.
in_cmd() {
    printf '@echo off\r\ncd /d "%s"\r\nquarnel-frontend %s\r\nexit /b %%errorlevel%%\r\n' \
        "$(windows_path "$1")" "$2" >"$work/cli-road.bat"
    local status=0
    wine cmd /c "$(windows_path "$work/cli-road.bat")" >"$work/cli.log" 2>&1 || status=$?
    return "$status"
}
# cli_road FOLDER: the command-line road from FOLDER.
cli_road() {
    in_cmd "$1" "$(printf -- '--apply "%s" --output "%s" "%s"' "$(windows_path "$saved")" \
        "$(windows_path "$cli_output")" "$(windows_path "$firmware")")"
}
status=0
cli_road "$program" || status=$?
[ "$status" -eq 1 ] || fail "a command-line run beside the window ended with status $status: $(cat "$work/cli.log")"
grep -q 'The window of Quarnel Frontend is open in this program folder\.' "$work/cli.log" ||
    fail "a command-line run beside the window said: $(cat "$work/cli.log")"
cmp -s "$program/config.pl" "$window_config" || fail "a refused command-line run changed config.pl"
[ ! -e "$cli_output" ] || fail "a refused command-line run wrote \"$cli_output\""

cli_program="$work/Quarnel Program (cli)"
cp -r "$program" "$cli_program"
rm "$cli_program/config.pl" "$cli_program/fe_input.dat"
status=0
cli_road "$cli_program" &
cli_pid=$!
press_key_in quarnel.bat
wait "$cli_pid" || status=$?
[ "$status" -eq 0 ] || fail "the command-line road ended with status $status: $(cat "$work/cli.log")"
for text in 'Waiting for media code analysis\.\.\.' 'FW123\.BIN (13 codes)' 'Applied 1 edit\.' \
    'Patched firmware written to cli out\.bin\.'; do
    grep -q "$text" "$work/cli.log" || fail "the command-line road did not say \"$text\": $(cat "$work/cli.log")"
done
cmp -s "$cli_program/config.pl" "$window_config" ||
    fail "the command-line road's config.pl differs from the window's: $(cat "$cli_program/config.pl")"
cmp -s "$cli_output" "$firmware" || fail "the command-line road's output differs from the firmware"
echo "wine-road: the command-line road in cmd.exe said:"
sed 's/\r$//; s/^/  /' "$work/cli.log"
# The listing, with the euro label's code among the others, one line each.
status=0
in_cmd "$cli_program" "--list \"$(windows_path "$firmware")\"" || status=$?
[ "$status" -eq 0 ] || fail "--list ended with status $status: $(cat "$work/cli.log")"
grep -q $'^EURO_PR01\t+R/W\t2.4x 4x\r$' "$work/cli.log" ||
    fail "--list did not list EURO_PR01: $(cat "$work/cli.log")"
[ "$(grep -c $'\t' "$work/cli.log")" -eq 13 ] || fail "--list did not list 13 codes: $(cat "$work/cli.log")"
# A start for a window: the console twin starts the window program and ends at once.
# xdotool fails where it finds none, which counts as none.
count_windows() { { xdotool search --onlyvisible --name '^Quarnel Frontend$' 2>/dev/null || :; } | wc -l; }
windows_before=$(count_windows)
status=0
in_cmd "$cli_program" "" || status=$?
[ "$status" -eq 0 ] || fail "quarnel-frontend.com for a window ended with status $status: $(cat "$work/cli.log")"
more_windows() { [ "$(count_windows)" -gt "$windows_before" ]; }
poll "$wait_seconds" more_windows || fail "quarnel-frontend.com started no window"
sleep 1
shot window-from-cmd

echo "wine-road: passed; screenshots in $shots"
