#!/usr/bin/env bash
# Proves the README's two commands on a machine that has nothing but Debian 12: makes a fresh
# minimal bookworm root with mmdebstrap, from the package archive that this machine's apt uses,
# copies a clean clone of the project's committed state into it and runs there, as root, the
# test command whole and the run command headless. A package that the scripts forget to
# install fails here, where nothing was put in by hand.
#
#   sudo scripts/clean-room.sh [--keep] [FOLDER]
#
# FOLDER is where the root is made (default: a new folder under TMPDIR), removed afterwards
# unless --keep is given. Prints the time of each command; exits with the test command's
# status. Needs root (chroot and mounts) and about 12 GiB of disk; the test command's first
# run builds the two Qts for Windows inside the root.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$repo/scripts/lib.sh"

# Read whole before it runs: an edit of this file during the long test run cannot derail it.
main() {
    keep=false
    if [ "${1:-}" = --keep ]; then
        keep=true
        shift
    fi
    [ "$(id -u)" -eq 0 ] || { echo "clean-room.sh: run it as root" >&2; exit 2; }
    root=${1:-$(mktemp -d "${TMPDIR:-/tmp}/quarnel-clean-room.XXXXXX")}
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    [ -z "$(ls -A "$root")" ] || { echo "clean-room.sh: $root is not empty" >&2; exit 2; }

    install_packages mmdebstrap

    mounted=()
    # shellcheck disable=SC2317 # run by the EXIT trap
    cleanup() {
        local i
        for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
            umount -l "${mounted[i]}" 2>/dev/null || :
        done
        if ! $keep; then
            rm -rf --one-file-system "$root"
        fi
    }
    trap cleanup EXIT

    # The archive that this machine's apt uses, as one-line entries, which is what Debian's
    # installer writes; deb-src entries are left out, as on a new machine.
    apt_sources() {
        local file
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] && grep -E '^[[:space:]]*deb[[:space:]]' "$file"
        done
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '
                function flush(   s, n, i, suites) {
                    if (types ~ /(^| )deb( |$)/ && uri != "") {
                        n = split(suite, suites, " ")
                        for (i = 1; i <= n; i++)
                            printf "deb %s%s %s %s\n", opts, uri, suites[i], comps
                    }
                    types = uri = suite = comps = opts = ""
                }
                /^[ \t]*#/ { next }
                /^[ \t]*$/ { flush(); next }
                { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
                key == "Types" { types = $0 }
                key == "URIs" { uri = $0 }
                key == "Suites" { suite = $0 }
                key == "Components" { comps = $0 }
                key == "Signed-By" { opts = "[signed-by=" $0 "] " }
                END { flush() }' "$file"
        done
    }

    echo "clean-room: making a Debian 12 root in $root"
    start=$(date +%s)
    apt_sources | sort -u >"$root.sources.list"
    mmdebstrap --quiet --variant=minbase --include=ca-certificates,git bookworm "$root" \
        "$root.sources.list"
    rm -f "$root.sources.list"
    echo "clean-room: root made in $(($(date +%s) - start)) s"

    for mount in proc dev dev/shm tmp; do
        mkdir -p "$root/$mount"
    done
    mount -t proc proc "$root/proc" && mounted+=("$root/proc")
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")
    mount -t tmpfs shm "$root/dev/shm" && mounted+=("$root/dev/shm")
    mount -t tmpfs -o size=8g tmp "$root/tmp" && mounted+=("$root/tmp")
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || :

    # The committed state only: what a new user clones.
    git clone --quiet --no-hardlinks "$repo" "$root/root/quarnel-frontend"

    in_root() {
        chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 /bin/bash -c "cd /root/quarnel-frontend && $1"
    }

    start=$(date +%s)
    status=0
    in_root 'scripts/test.sh' || status=$?
    test_time=$(($(date +%s) - start))

    start=$(date +%s)
    run_status=0
    in_root 'scripts/run.sh' || run_status=$?
    run_time=$(($(date +%s) - start))

    echo "clean-room: test command: exit status $status in $test_time s"
    echo "clean-room: run command (headless): exit status $run_status in $run_time s"
    if [ "$status" -eq 0 ] && [ "$run_status" -ne 0 ]; then
        status=$run_status
    fi
    exit "$status"
}

main "$@"
