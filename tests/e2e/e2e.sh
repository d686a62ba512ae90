#!/usr/bin/env bash
# Host and join through the real program: two bin/Murkhaven processes on one X
# display, driven with xdotool from the intro to the lobby and, when the level is
# asked for, through the level, then out through the pause menu.
#
#   e2e.sh <repository> <bin folder> <output folder> [lobby|level]
#
# "lobby" goes up to the game help of both and ends each game with SIGTERM; "level"
# closes the help, waits for the level's HUD in both windows, walks the host then the
# joiner, and quits each through the pause menu and the title page.
#
# Each process runs in its own scratch working directory with a link to the
# repository's Resources, its own Save/ and log. Screenshots, logs and the
# processes' output stay in the output folder. Every wait is on a log entry, a
# window or a changed picture, with a ceiling; the processes are ended by their
# PIDs when a step fails.
set -uo pipefail

# The game listens on its one fixed port. Where user namespaces are allowed, the run
# takes a loopback of its own, so another game on this machine cannot answer it.
if [ -z "${E2E_OWN_NETWORK:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null &&
    unshare -rn ip link set lo up 2>/dev/null; then
    exec env E2E_OWN_NETWORK=1 unshare -rn sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi

repo=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
reach=${4:-lobby}
game="$bin/Murkhaven"
check_save="$bin/e2e_check_save"

: "${DISPLAY:?the run needs an X display (the suite runs under xvfb-run)}"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repo/tests/lsan.supp:print_suppressions=0}

rm -rf "$out/host" "$out/joiner" "$out"/*.png "$out/import.err"
mkdir -p "$out"
declare -A pid win exited status
roles=(host joiner)
failed=0

log() { printf '[e2e %5ss] %s\n' "$SECONDS" "$*"; }

stop_all() {
    for r in "${roles[@]}"; do
        if [ -n "${pid[$r]:-}" ] && kill -0 "${pid[$r]}" 2>/dev/null; then
            kill -KILL "${pid[$r]}" 2>/dev/null
            wait "${pid[$r]}" 2>/dev/null
        fi
    done
}

fail() {
    log "FAIL: $*"
    shot_all "failure" >/dev/null 2>&1
    stop_all
    log "logs and screenshots kept in $out"
    exit 1
}
trap 'stop_all' EXIT

gamelog() { cat "$out/$1/Murkhaven.log.xml" 2>/dev/null; }

# The game states in the order the log has them.
states() { gamelog "$1" | sed -n 's:.*<GameState>\(.*\)</GameState>.*:\1:p' | tr '\n' ' '; }

count_state() { gamelog "$1" | grep -c "<GameState>$2</GameState>"; }

# wait_for <seconds> <what> <command...>: polls the command every 0.2 s.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    while ! "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "timed out after ${limit}s waiting for $what"
        for r in "${roles[@]}"; do
            if [ -n "${pid[$r]:-}" ] && ! kill -0 "${pid[$r]}" 2>/dev/null && [ "${exited[$r]:-0}" = 0 ]; then
                fail "the $r ended while waiting for $what"
            fi
        done
        sleep 0.2
    done
}

has_state_count() { [ "$(count_state "$1" "$2")" -ge "$3" ]; }

# import waits on the X server for good when the window went away meanwhile.
shot() {
    timeout 20 import -display "$DISPLAY" -window "${win[$1]}" "$out/$2.png" 2>>"$out/import.err"
}

shot_all() {
    for r in "${roles[@]}"; do
        [ -n "${win[$r]:-}" ] && kill -0 "${pid[$r]}" 2>/dev/null && shot "$r" "$r-$1"
    done
}

# The spread of a picture's grey levels: 0 for a uniform picture.
spread() { convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:; }

not_uniform() { awk -v s="$(spread "$1")" 'BEGIN { exit !(s > 0.02) }'; }

# Pixels that differ by more than 8% between two pictures.
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | sed 's/ .*//'; }

# At least 1% of an 800x600 window.
differs() { awk -v n="$(differing "$1" "$2")" 'BEGIN { exit !(n + 0 > 4800) }'; }

# wait_picture <role> <name> <reference>: a screenshot that differs from the
# reference and is not uniform, kept under the name.
picture_changed() {
    shot "$1" "$2" && not_uniform "$out/$2.png" && differs "$out/$2.png" "$3"
}
wait_picture() { wait_for "${4:-30}" "$1's window to show $2" picture_changed "$1" "$2" "$3"; }

# The share of the window in the game help's dark violet ground: about 0.8 while the
# help is shown, below 0.01 in the lobby, the level and the menus.
help_share() {
    convert "$1" -fuzz 3% -fill white -opaque 'rgb(40,30,50)' -fill black +opaque white -format '%[fx:mean]' info:
}

# help_shown <role> <name>: the window shows the game help, kept under the name. A
# changed picture is not enough: a slow game redraws its lobby after the Return that
# gets ready, before the help comes up, and an Escape sent then misses the help.
help_shown() { shot "$1" "$2" && awk -v s="$(help_share "$out/$2.png")" 'BEGIN { exit !(s > 0.5) }'; }

help_gone() {
    shot "$1" "$2" && not_uniform "$out/$2.png" && awk -v s="$(help_share "$out/$2.png")" 'BEGIN { exit !(s < 0.1) }'
}

# help_closed <role> <reference> <name>: waits until the window has left the help
# picture, pressing Escape once more only when it has not long after the first press
# (the level is built behind the help in one long frame, which takes its keys late).
help_closed() {
    local wait
    for wait in 170 30; do
        local end=$((SECONDS + wait))
        while [ "$SECONDS" -lt "$end" ]; do
            help_gone "$1" "$3" && return 0
            sleep 0.5
        done
        [ "$wait" = 30 ] && break
        log "the $1's help is still shown; Escape once more"
        press "$1" Escape
    done
    fail "the $1's window stayed as $(basename "$2") after Escape"
}

# The level's HUD of a two-player game: the red ring of player 1 and the blue ring of
# player 2 in the bottom left. No menu, lobby, help or loading picture has both.
ring_share() {
    convert "$1" -crop 160x160+"$2"+412 +repage -fx "($3-g>0.4)&&($3-$4>0.4)" -format '%[fx:mean]' info:
}
hud_shown() {
    shot "$1" "$2" || return 1
    awk -v red="$(ring_share "$out/$2.png" 38 r b)" -v blue="$(ring_share "$out/$2.png" 218 b r)" \
        'BEGIN { exit !(red > 0.08 && red < 0.5 && blue > 0.04 && blue < 0.5) }'
}

# Red pixels of the minimap, top right: player 1's marker.
red_marker() {
    convert "$1" -crop 140x170+550+40 +repage -fx '(r>0.6)&&(g<0.3)&&(b<0.3)' -format '%[fx:round(mean*w*h)]' info:
}

# The host's marker on the joiner's minimap has left the joiner's own.
marker_moved() {
    shot joiner "$1" || return 1
    local before after
    before=$(red_marker "$out/joiner-level-before.png")
    after=$(red_marker "$out/$1.png")
    [ "$after" -ge 8 ] && [ "$after" -gt $((before + 6)) ]
}

# walk <role> <key> <name> <reference>: holds the key until the window's view has
# moved away from the reference. The first hold can come before the server's word
# that every level is loaded, when movement does not count yet.
walk() {
    local end=$((SECONDS + 60))
    until hold "$1" "$2" 1.5 && sleep 0.3 && picture_changed "$1" "$3" "$4"; do
        [ "$SECONDS" -lt "$end" ] || fail "the $1's view did not move with $2"
    done
}

find_window() {
    local id
    id=$(xdotool search --onlyvisible --pid "${pid[$1]}" 2>/dev/null | head -n1)
    [ -n "$id" ] && win[$1]=$id
}

# Holds a key about 100 ms on the focused window, so the 25 ms input gate and the
# held-key flags both see it, then lets the game run a few frames.
press() {
    local role=$1
    shift
    for key in "$@"; do
        xdotool windowfocus --sync "${win[$role]}" 2>/dev/null || xdotool windowfocus "${win[$role]}"
        xdotool keydown "$key"
        sleep 0.1
        xdotool keyup "$key"
        sleep 0.4
    done
}

hold() {
    xdotool windowfocus --sync "${win[$1]}" 2>/dev/null || xdotool windowfocus "${win[$1]}"
    xdotool keydown "$2"
    sleep "$3"
    xdotool keyup "$2"
}

start() {
    local role=$1 x=$2 dir="$out/$1"
    mkdir -p "$dir/Save"
    ln -s "$repo/Resources" "$dir/Resources"
    (cd "$dir" && exec "$game" >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
    pid[$role]=$!
    log "$role started, pid ${pid[$role]}"
    wait_for 60 "the $role's window" find_window "$role"
    xdotool windowmove --sync "${win[$role]}" "$x" 0 2>/dev/null || xdotool windowmove "${win[$role]}" "$x" 0
    wait_for 30 "the $role's intro in its log" has_state_count "$role" Intro 1
}

# Keys go in once the intro has run past its 10 s, until the menu is in the log.
skip_intro() {
    local role=$1 started=$2
    while [ $((SECONDS - started)) -lt 11 ]; do sleep 0.2; done
    local tries=0
    until has_state_count "$role" MainMenu 1; do
        [ "$tries" -lt 6 ] || fail "the $role's intro did not give way to the menu"
        press "$role" space
        tries=$((tries + 1))
        local end=$((SECONDS + 5))
        while [ "$SECONDS" -lt "$end" ] && ! has_state_count "$role" MainMenu 1; do sleep 0.2; done
    done
}

# The title page is drawn once the menu's first frames have run.
menu_ready() { shot "$1" "$1-title" && not_uniform "$out/$1-title.png"; }

process_done() { ! kill -0 "${pid[$1]}" 2>/dev/null; }

# The pause menu's focused entry, drawn in white (0 Resume Game, 1 Options, 2 Quit
# Game), or -1 while the menu is not drawn.
pause_focus() {
    shot "$1" "$1-pause" || { echo -1; return; }
    local i share
    for i in 0 1 2; do
        share=$(convert "$out/$1-pause.png" -crop 180x24+340+$((272 + 30 * i)) +repage \
            -fx '(r>0.85)&&(g>0.85)&&(b>0.85)' -format '%[fx:mean]' info:)
        awk -v s="$share" 'BEGIN { exit !(s > 0.01) }' && { echo "$i"; return; }
    done
    echo -1
}

# press_to_focus <role> <key> <entry>: the key until the pause menu's focus is on the
# entry, each press only once the one before has shown: a slow frame takes its keys
# late, and keys that arrive in one frame with the one that opened the menu are
# dropped with it.
press_to_focus() {
    local role=$1 key=$2 want=$3 end=$((SECONDS + 120)) focus wait_end
    focus=$(pause_focus "$role")
    while [ "$focus" != "$want" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "the $role's pause menu did not reach entry $want with $key"
        press "$role" "$key"
        wait_end=$((SECONDS + 20))
        local was=$focus
        while [ "$SECONDS" -lt "$wait_end" ]; do
            focus=$(pause_focus "$role")
            [ "$focus" != "$was" ] && break
            sleep 0.3
        done
    done
}

quit_game() {
    local role=$1 menus
    menus=$(count_state "$role" MainMenu)
    press_to_focus "$role" Escape 0
    press_to_focus "$role" Down 2
    press "$role" Return
    wait_for 60 "the $role's main menu after Quit Game" has_state_count "$role" MainMenu $((menus + 1))
    wait_for 20 "the $role's title page" menu_ready "$role"
    press "$role" Escape
    wait_for 60 "the $role to exit" process_done "$role"
    exited[$role]=1
    wait "${pid[$role]}"
    status[$role]=$?
    log "$role exited with status ${status[$role]}"
}

end_game() {
    kill -TERM "${pid[$1]}"
    wait_for 120 "the $1 to exit" process_done "$1"
    exited[$1]=1
    wait "${pid[$1]}"
    status[$1]=$?
    log "$1 exited with status ${status[$1]} on SIGTERM"
}

config_before=$(sha256sum "$repo/Resources/Scripts/RenderConfig.ini" | cut -d' ' -f1)

# Set-up: the host first, then the joiner beside it.
start host 0
host_started=$SECONDS
start joiner 810
joiner_started=$SECONDS
screen=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ "$screen" -ge 1610 ] || fail "the screen is $screen pixels wide; two windows side by side need 1610"

skip_intro host "$host_started"
skip_intro joiner "$joiner_started"
wait_for 20 "the host's title page" menu_ready host
wait_for 20 "the joiner's title page" menu_ready joiner
log "both show the title page"

# Menus: Return opens the main page; Down and Return choose Multiplayer.
press host Return
shot host host-menu
press host Down Return
press host Return
wait_for 30 "the host game in the host's log" has_state_count host HostGame 1
press joiner Return
shot joiner joiner-menu
press joiner Down Return Down Return Down Return
wait_for 30 "the client game in the joiner's log" has_state_count joiner ClientGame 1

# Lobby: each opens its name, adds a letter and gets ready.
wait_picture host host-lobby "$out/host-menu.png"
wait_picture joiner joiner-lobby "$out/joiner-menu.png"
sleep 1
shot host host-lobby
shot joiner joiner-lobby
press host Return d
shot host host-name
press joiner Return d
shot joiner joiner-name
press host Return
press joiner Return
wait_for 60 "the host's game help" help_shown host host-help
wait_for 60 "the joiner's game help" help_shown joiner joiner-help
log "both show the game help"
if [ "$reach" = level ]; then
    press host Escape
    press joiner Escape
    help_closed host "$out/host-help.png" host-after-help
    help_closed joiner "$out/joiner-help.png" joiner-after-help
    log "both helps closed"
    wait_for 120 "the host's level" hud_shown host host-level-up
    wait_for 120 "the joiner's level" hud_shown joiner joiner-level-up
    log "both levels show their HUD"
    # One keyboard focus serves both windows: the host walks, then the joiner.
    shot joiner joiner-level-still
    shot host host-level-before
    shot joiner joiner-level-before
    walk host w host-level-after "$out/host-level-before.png"
    wait_for 30 "the host's marker on the joiner's minimap" marker_moved joiner-level-after
    walk joiner d joiner-level-walked "$out/joiner-level-after.png"
    log "both walked"
    quit_game joiner
    quit_game host
    want_host="Intro MainMenu HostGame MainMenu "
    want_joiner="Intro MainMenu ClientGame MainMenu "
else
    # Up to the help only: the level is built behind it, so each game ends on SIGTERM,
    # which runs the same tear-down as "Quit".
    end_game joiner
    end_game host
    want_host="Intro MainMenu HostGame "
    want_joiner="Intro MainMenu ClientGame "
fi

# Checks.
for r in "${roles[@]}"; do
    seq=$(states "$r")
    log "$r states: $seq"
    case $r in host) want=$want_host ;; *) want=$want_joiner ;; esac
    [ "$seq" = "$want" ] || { log "FAIL: the $r's states are '$seq', not '$want'"; failed=1; }
    [ "${status[$r]}" = 0 ] || { log "FAIL: the $r exited with ${status[$r]}"; failed=1; }
    if grep -q "still registered" "$out/$r/stderr.txt" || gamelog "$r" | grep -q "<Exception>"; then
        log "FAIL: the $r's memory manager reported blocks left, or an exception was logged"
        failed=1
    fi
    if grep -Eq "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$out/$r/stderr.txt"; then
        log "FAIL: the $r's sanitizer reported a fault (see $out/$r/stderr.txt)"
        failed=1
    fi
    (cd "$out/$r" && "$check_save") || { log "FAIL: the $r's Save/scrtable.hsc does not load"; failed=1; }
    for name in "$r-menu" "$r-lobby" "$r-help"; do
        not_uniform "$out/$name.png" || { log "FAIL: $name.png is uniform"; failed=1; }
    done
    differs "$out/$r-lobby.png" "$out/$r-menu.png" || { log "FAIL: the $r's lobby looks like its menu"; failed=1; }
    # The figures: frames of each state, from the log's frame-time lines.
    gamelog "$r" | sed -n 's:.*<FrameTime>\(.*\)</FrameTime>.*:\1:p' | while read -r name frames _ _ ms _; do
        awk -v r="$r" -v s="$name" -v f="$frames" -v m="$ms" \
            'BEGIN { if (m > 0) printf "[e2e figures] %s %s: %d frames, mean %.2f ms, %.1f fps\n", r, s, f, m, 1000 / m }'
    done
done
if [ "$reach" = level ]; then
    for r in "${roles[@]}"; do
        for name in "$r-level-up" "$r-level-before" "$r-level-after"; do
            not_uniform "$out/$name.png" || { log "FAIL: $name.png is uniform"; failed=1; }
        done
        differs "$out/$r-level-before.png" "$out/$r-lobby.png" || { log "FAIL: the $r's level looks like its lobby"; failed=1; }
    done
    # Where the host walked: its red marker leaves the joiner's blue one on the
    # joiner's minimap, which did not show it while both stood together.
    still=$(red_marker "$out/joiner-level-still.png")
    before=$(red_marker "$out/joiner-level-before.png")
    after=$(red_marker "$out/joiner-level-after.png")
    log "the host's marker on the joiner's minimap: $still, $before pixels standing, $after after walking"
    [ "$after" -ge 8 ] && [ "$after" -gt $((before + 6)) ] ||
        { log "FAIL: the joiner's level did not show where the host walked"; failed=1; }
fi
config_after=$(sha256sum "$repo/Resources/Scripts/RenderConfig.ini" | cut -d' ' -f1)
[ "$config_before" = "$config_after" ] || { log "FAIL: RenderConfig.ini changed"; failed=1; }

if [ "$failed" != 0 ]; then
    log "logs and screenshots kept in $out"
    exit 1
fi
log "passed; screenshots in $out"
