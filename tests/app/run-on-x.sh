#!/usr/bin/env bash
# Runs a program on an X server of its own: Xvfb with one screen of the given
# size and openbox as its window manager, as a user's desktop shows the
# windows (a headless run misses texts that the desktop's fonts and title
# bars cut). Each run takes a free display number, so runs side by side never
# meet; the server and the window manager end with the run.
#
#   run-on-x.sh WIDTHxHEIGHT program [arguments...]
set -euo pipefail

size=$1
shift
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits for the line a starting server writes on its pipe. The pipe is held
# open here for reading and writing, so that a server that dies before it
# writes ends the wait at the time-out instead of leaving it blocked.
await() {
    local fd=$1 what=$2
    if ! read -r -t 30 -u "$fd" line; then
        echo "$what did not start" >&2
        cat "$work"/*.log >&2 || true
        exit 1
    fi
}

mkfifo "$work/display" "$work/wm"
exec {xfd}<>"$work/display" {wmfd}<>"$work/wm"

# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd "$xfd" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
await "$xfd" Xvfb
export DISPLAY=":$line"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "sh -c 'echo up >\"$work/wm\"'" >"$work/openbox.log" 2>&1 &
pids+=($!)
await "$wmfd" openbox
exec {xfd}<&- {wmfd}<&-

# A desktop of its own has no session bus: the program is told of none, so
# that D-Bus does not try to launch one for it (a bus that would outlive the
# run, and a start-up that the leak checker sees leak).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
export QT_QPA_PLATFORM=xcb
"$@"
