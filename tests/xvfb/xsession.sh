# shellcheck shell=bash
# Driving quarnel-frontend on a private Xvfb display with xdotool, and reading the window's
# state back from screenshots. Sourced by the end-to-end tests and by scripts/demo-road.sh.
#
# Without a window manager every top-level window sits at 0,0 and nothing hands out the
# keyboard focus, so the callers focus a window before they type into it.
#
# Globals: XS_WORK (a private folder for logs and the program's home), XS_SHOTS (where
# screenshots go), XS_NAME (prefix of messages). Set XS_WORK and XS_SHOTS before xs_begin.

XS_NAME=${XS_NAME:-xsession}
# shellcheck disable=SC2034 # for the callers
XS_TITLE='Quarnel Frontend'
XS_XVFB_PID=
XS_WM_PID=
XS_PROGRAM_PID=
XS_SHOT_COUNT=0
XS_STATE=
XS_ROW_HEIGHT=0

# Window-relative layout of the controls the checks and clicks look at.
XS_LIST_TOP=9        # first pixel row inside the list's frame
XS_LIST_BOTTOM=250   # last one
XS_BOX_TOP=8         # speed box i spans y XS_BOX_TOP + XS_BOX_STEP*i, 13 pixels high
XS_BOX_STEP=17

xs_die() {
    printf '%s: FAILED: %s\n' "$XS_NAME" "$*" >&2
    exit 1
}

xs_say() {
    printf '%s: %s\n' "$XS_NAME" "$*"
}

# Prints the tools this needs that are not installed.
xs_missing_tools() {
    local tool
    for tool in Xvfb xdotool xwd xwininfo convert; do
        command -v "$tool" >/dev/null 2>&1 || printf '%s ' "$tool"
    done
}

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

xs_cleanup() {
    if [ -n "$XS_PROGRAM_PID" ] && kill -0 "$XS_PROGRAM_PID" 2>/dev/null; then
        kill "$XS_PROGRAM_PID" 2>/dev/null || :
        wait "$XS_PROGRAM_PID" 2>/dev/null || :
    fi
    if [ -n "$XS_WM_PID" ]; then
        kill "$XS_WM_PID" 2>/dev/null || :
        wait "$XS_WM_PID" 2>/dev/null || :
    fi
    if [ -n "$XS_XVFB_PID" ]; then
        kill "$XS_XVFB_PID" 2>/dev/null || :
        wait "$XS_XVFB_PID" 2>/dev/null || :
    fi
    XS_PROGRAM_PID=
    XS_WM_PID=
    XS_XVFB_PID=
}

# Starts Xvfb on a display number it picks itself, so that runs side by side never collide.
xs_begin() {
    mkdir -p "$XS_WORK" "$XS_SHOTS" || xs_die "cannot create $XS_WORK or $XS_SHOTS"
    trap xs_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    # 640x480 holds the file dialog whole.
    start_xvfb "$XS_WORK" 640x480x24 || xs_die "Xvfb did not start"
    XS_XVFB_PID=$XVFB_PID
}

xs_wm_running_() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# xs_start_wm: a window manager on the display, as on a desktop, which frames and places the
# windows; returns once it manages the screen. Fails when openbox is not installed.
xs_start_wm() {
    command -v openbox >/dev/null 2>&1 || return 1
    mkdir -p "$XS_WORK/home"
    HOME="$XS_WORK/home" openbox --sm-disable >"$XS_WORK/openbox.log" 2>&1 &
    XS_WM_PID=$!
    poll "$wait_seconds" xs_wm_running_ || xs_die "openbox did not start: $(tail -n 5 "$XS_WORK/openbox.log")"
}

# xs_geometry WINDOW: prints its place on the screen and its size, "X Y WIDTH HEIGHT".
xs_geometry() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
    printf '%s %s %s %s\n' "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# xs_tool_dir DIR TOOL...: a PATH for the program that holds only these tools. In particular
# no terminal emulator is on it, so the back ends run without a terminal and their output
# lands in the program's log.
xs_tool_dir() {
    local dir=$1 tool found
    shift
    mkdir -p "$dir"
    for tool in "$@"; do
        found=$(command -v "$tool") || xs_die "the back ends need $tool, which is not installed"
        ln -sf "$found" "$dir/$tool"
    done
}

# xs_start_program EXECUTABLE CWD PATH LOG [ARG...]: starts the program with a clean environment:
# its own home and settings (the file dialog remembers folders there), the X platform, no
# desktop's platform theme (so the file dialogs are Qt's own) and the given PATH.
xs_start_program() {
    local executable=$1 cwd=$2 path=$3 log=$4
    mkdir -p "$XS_WORK/home" "$XS_WORK/runtime"
    chmod 700 "$XS_WORK/runtime"
    local keep=() name
    # The session bus and the switch that has Qt talk to AT-SPI, where a case sets them.
    for name in UBSAN_OPTIONS LSAN_OPTIONS DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON; do
        [ -n "${!name:-}" ] && keep+=("$name=${!name}")
    done
    # In a sanitizer build: the X keyboard library hands strndup() atom names that are not
    # NUL-terminated, which AddressSanitizer's strndup check reports as an overflow.
    keep+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0")
    (cd "$cwd" && exec env -i "${keep[@]}" DISPLAY="$DISPLAY" PATH="$path" \
        HOME="$XS_WORK/home" XDG_CONFIG_HOME="$XS_WORK/home/config" \
        XDG_CACHE_HOME="$XS_WORK/home/cache" XDG_RUNTIME_DIR="$XS_WORK/runtime" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$executable" "${@:5}" >"$log" 2>&1) &
    XS_PROGRAM_PID=$!
}

xs_program_alive() {
    kill -0 "$XS_PROGRAM_PID" 2>/dev/null
}

# Visible top-level windows titled exactly TITLE (Qt's hidden leader window shares the title).
xs_windows() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

# Popups (the file name completion's list) carry the program's name as their title too.
xs_find_window_() {
    local id
    for id in $(xs_windows "$1"); do
        [ "$id" = "${2:-}" ] && continue
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && continue
        XS_FOUND=$id
        return 0
    done
    return 1
}

# xs_wait_window TITLE [BESIDES]: waits for a visible window titled TITLE that is not the
# window BESIDES, and prints its id.
xs_wait_window() {
    XS_FOUND=
    poll "$wait_seconds" xs_find_window_ "$1" "${2:-}" || {
        xs_program_alive || xs_die "the program ended while waiting for a window \"$1\""
        xs_die "no window \"$1\" appeared"
    }
    poll "$wait_seconds" window_painted "$XS_FOUND" || xs_die "the window \"$1\" was not painted"
    printf '%s' "$XS_FOUND"
}

xs_window_gone_() {
    ! xs_windows "$2" | grep -qx "$1"
}

# xs_wait_window_gone ID TITLE
xs_wait_window_gone() {
    poll "$wait_seconds" xs_window_gone_ "$1" "$2" || xs_die "the window \"$2\" did not close"
}

xs_focus() {
    timeout "$wait_seconds" xdotool windowfocus --sync "$1" || xs_die "could not focus window $1"
}

# xs_keys WINDOW KEY...: focuses WINDOW, then presses the keys one after another.
xs_keys() {
    local window=$1
    shift
    xs_focus "$window"
    xdotool key --clearmodifiers "$@"
}

# xs_type WINDOW TEXT: types TEXT into the focused control of WINDOW.
xs_type() {
    xs_focus "$1"
    xdotool type --clearmodifiers --delay 4 -- "$2"
}

# xs_click WINDOW X Y: a left click at a point of the window.
xs_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# xs_click_row WINDOW ROW: clicks list entry ROW (0 = top); the row height comes from the
# last selection seen, as it depends on the monospaced font found.
xs_click_row() {
    [ "$XS_ROW_HEIGHT" -gt 0 ] || xs_die "the list's row height is not known yet"
    xs_click "$1" 60 $((XS_LIST_TOP + $2 * XS_ROW_HEIGHT + XS_ROW_HEIGHT / 2))
}

# xs_click_box WINDOW INDEX: clicks speed box INDEX (0 = 1x ... 4 = 8x) on its indicator.
xs_click_box() {
    xs_click "$1" 214 $((XS_BOX_TOP + XS_BOX_STEP * $2 + 6))
}

# xs_shot NAME: a screenshot of the whole display into XS_SHOTS, numbered in order.
# Under Xvfb a window shown after the first ones can stay black in an image of the root
# window although it is painted, so each shown window is laid on from an image of its own,
# the lowest first.
xs_shot() {
    XS_SHOT_COUNT=$((XS_SHOT_COUNT + 1))
    XS_LAST_SHOT=$(printf '%s/%02d-%s.png' "$XS_SHOTS" "$XS_SHOT_COUNT" "$1")
    local parts="$XS_WORK/shot-parts" layers=() id info x y
    rm -rf "$parts" && mkdir -p "$parts"
    # A window that goes away at that moment can fail the whole image: it is taken again.
    local tries=1
    until xwd -root -silent >"$parts/root.xwd" 2>"$parts/root.err"; do
        if [ "$tries" -ge 3 ]; then
            cat "$parts/root.err" >&2
            xs_die "could not take a screenshot"
        fi
        tries=$((tries + 1))
    done
    # xwininfo names the children topmost first.
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }' | tac); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        case $info in *'Map State: IsViewable'*) ;; *) continue ;; esac
        x=$(printf '%s\n' "$info" | awk '/Absolute upper-left X/ { print $NF }')
        y=$(printf '%s\n' "$info" | awk '/Absolute upper-left Y/ { print $NF }')
        xwd -silent -id "$id" >"$parts/$id.xwd" 2>/dev/null || continue
        layers+=("xwd:$parts/$id.xwd" -geometry "+$x+$y" -composite)
    done
    convert "xwd:$parts/root.xwd" "${layers[@]}" "$XS_LAST_SHOT" ||
        xs_die "could not take a screenshot"
}

# xs_read_state WINDOW: reads the main window's state from its pixels into XS_STATE, as
#   list=empty|text sel=none|ROW boxes=BBBBB cap=2x|2.4x patch=on|off
# with one letter a speed box: x ticked, o unticked, - disabled, # disabled and ticked.
# "text" means the list shows entries; ROW is the highlighted entry. XS_STATUS gets a
# checksum of the status line.
xs_read_state() {
    local line
    line=$(xwd -silent -id "$1" 2>/dev/null | convert xwd:- -colorspace gray -depth 8 txt:- 2>/dev/null |
        awk -F'[,: ()]+' -v top="$XS_LIST_TOP" -v bottom="$XS_LIST_BOTTOM" \
            -v boxTop="$XS_BOX_TOP" -v boxStep="$XS_BOX_STEP" '
        NR > 1 { g[$1, $2] = $3 }
        function inkRight(i,   x, y, y0, right) {
            y0 = boxTop + boxStep * i
            right = 0
            for (y = y0; y <= y0 + 12; y++)
                for (x = 224; x <= 271; x++)
                    if (g[x, y] < 140 && x > right) right = x
            return right
        }
        END {
            if (NR < 2) { print "unreadable"; exit }
            # The selection is a band of highlight colour right of the labels; the one-pixel
            # lines of the focus frame around an empty list are not.
            first = -1; last = -1; run = -1
            for (y = top; y <= bottom + 1; y++) {
                dark = y <= bottom && g[180, y] < 160
                if (dark && run < 0) run = y
                if (!dark && run >= 0) {
                    if (y - run >= 4 && first < 0) { first = run; last = y - 1 }
                    run = -1
                }
            }
            list = "empty"
            for (y = top; y <= bottom && list == "empty"; y++) {
                if (first >= 0 && y >= first && y <= last) continue
                for (x = 10; x <= 175; x++) if (g[x, y] < 60) { list = "text"; break }
            }
            sel = "none"; height = 0
            if (first >= 0) {
                height = last - first + 1
                sel = int((first - top) / height + 0.5)
                list = "text"
            }
            boxes = ""
            for (i = 0; i < 5; i++) {
                y0 = boxTop + boxStep * i
                mark = 0; on = 0
                for (y = y0 + 2; y <= y0 + 11; y++)
                    for (x = 211; x <= 219; x++) if (g[x, y] < 140) mark++
                for (y = y0; y <= y0 + 12; y++)
                    for (x = 224; x <= 271; x++) if (g[x, y] < 60) on = 1
                boxes = boxes (on ? (mark > 5 ? "x" : "o") : (mark > 5 ? "#" : "-"))
            }
            # " 2.4x" reaches well right of the " 4x" below it.
            cap = inkRight(1) > inkRight(2) + 5 ? "2.4x" : "2x"
            patch = "off"
            for (y = 229; y <= 250; y++)
                for (x = 210; x <= 270; x++) if (g[x, y] < 60) patch = "on"
            # The status line cannot be read back; a checksum tells whether it changed.
            status = 0
            for (y = 260; y <= 272; y++)
                for (x = 8; x <= 271; x++) status = (status * 31 + g[x, y]) % 1000000007
            printf "list=%s sel=%s boxes=%s cap=%s patch=%s %d %d\n", list, sel, boxes, cap, patch, height, status
        }')
    XS_STATUS=${line##* }
    line=${line% *}
    XS_STATE=${line% *}
    local height=${line##* }
    [ "$height" -gt 0 ] 2>/dev/null && XS_ROW_HEIGHT=$height
    return 0
}

xs_state_is_() {
    xs_read_state "$1"
    # shellcheck disable=SC2053 # the expected state may hold wildcards
    [[ $XS_STATE == $2 ]] && [ "$XS_STATUS" != "${3:-}" ]
}

# xs_expect WINDOW STATE SHOT [OLD_STATUS]: waits until the window shows STATE (wildcards
# allowed) and, if given, a status line other than OLD_STATUS; then saves a screenshot SHOT.
xs_expect() {
    poll "$wait_seconds" xs_state_is_ "$1" "$2" "${4:-}" || {
        xs_shot "$3-unexpected"
        # shellcheck disable=SC2053
        [[ $XS_STATE == $2 ]] &&
            xs_die "step \"$3\": the status line did not change (see $XS_LAST_SHOT)"
        xs_die "step \"$3\": expected \"$2\", the window shows \"$XS_STATE\" (see $XS_LAST_SHOT)"
    }
    xs_shot "$3"
}

# xs_wait_file PATH WHAT: waits until PATH exists.
xs_wait_file() {
    poll "$wait_seconds" test -e "$1" || {
        xs_shot "no-$(basename -- "$1")"
        xs_die "$2 did not appear (see $XS_LAST_SHOT)"
    }
}

# xs_args_are FILE ARG...: FILE holds exactly these arguments, each ended by a NUL byte.
xs_args_are() {
    local file=$1
    shift
    cmp -s "$file" <(printf '%s\0' "$@")
}

# xs_args_end_with FILE ARG...: the last arguments in FILE are exactly these, after others.
xs_args_end_with() {
    local have want
    have=$(od -An -tx1 -v "$1" | tr -d ' \n')
    shift
    want=$(printf '%s\0' "$@" | od -An -tx1 -v | tr -d ' \n')
    [[ $have == *00"$want" ]]
}

# xs_show_args FILE: the NUL-separated arguments in FILE, one per line in brackets.
xs_show_args() {
    if [ -e "$1" ]; then
        tr '\0' '\n' <"$1" | sed 's/.*/[&]/' | tr '\n' ' '
    else
        printf 'nothing: it did not run'
    fi
}

# xs_dialog_answer OWNER TITLE TEXT: waits for the dialog TITLE, types TEXT into its file
# name field, presses Return and waits for the dialog to close.
xs_dialog_answer() {
    local dialog
    dialog=$(xs_wait_window "$2" "$1")
    xs_type "$dialog" "$3"
    xs_shot "$(printf '%s' "$2" | tr 'A-Z ' 'a-z-')"
    xs_keys "$dialog" Return
    # On a busy machine the dialog has once stayed open after the Return: the name field's
    # list of completions, opening late, can take it. A dialog still open gets one more.
    if ! poll 3 xs_window_gone_ "$dialog" "$2"; then
        timeout "$wait_seconds" xdotool windowfocus --sync "$dialog" 2>/dev/null &&
            xdotool key --clearmodifiers Return
    fi
    xs_wait_window_gone "$dialog" "$2"
}
