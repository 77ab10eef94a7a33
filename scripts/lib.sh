# shellcheck shell=bash
# Pieces that the project's scripts share. Sourced, never run.

# install_packages PACKAGE...: installs the Debian packages of the list that are missing, with
# sudo for apt-get when not run as root.
install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# now_ms: milliseconds of the wall clock.
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    printf '%s' "$((t / 1000))"
}

# How long a script waits for an event (a window, a file, a process's end) before it gives up:
# far above the slowest honest time on a busy machine, and nothing where the event comes at once.
# shellcheck disable=SC2034 # for the scripts that source this file
wait_seconds=60

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
poll() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    while ! "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# window_painted ID: whether the X window ID has been painted. A window not painted yet shows
# black; painted controls never hold a black run that long.
window_painted() {
    xwd -silent -id "$1" 2>/dev/null | convert xwd:- -colorspace gray -depth 8 txt:- 2>/dev/null |
        awk -F'[,: ()]+' '
            NR == 1 { next }
            $2 != row { row = $2; run = 0 }
            { run = $3 == 0 ? run + 1 : 0; if (run >= 40) unpainted = 1 }
            END { exit NR < 2 || unpainted }'
}

# windows_path PATH: a Linux path as Wine's Z: drive shows it.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# start_xvfb FOLDER GEOMETRY: starts Xvfb on a display number that it picks itself, so that
# runs side by side never collide; sets XVFB_PID and exports DISPLAY. Its log goes into FOLDER.
start_xvfb() {
    local number="$1/xvfb.display"
    : >"$number"
    Xvfb -displayfd 9 -screen 0 "$2" -nolisten tcp -noreset 9>"$number" >"$1/xvfb.log" 2>&1 &
    # shellcheck disable=SC2034 # for the callers
    XVFB_PID=$!
    poll "$wait_seconds" test -s "$number" || {
        echo "Xvfb did not start: $(tail -n 5 "$1/xvfb.log")" >&2
        return 1
    }
    DISPLAY=":$(head -n 1 "$number")"
    export DISPLAY
}

# sanitizer_environment: the sanitizers stop at the first report, and check leaks too. Leaks
# inside third-party libraries that Qt loads are listed in scripts/lsan.supp; leaks of our own
# code are never suppressed.
sanitizer_environment() {
    local scripts
    scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$scripts/lsan.supp:print_suppressions=0
}
