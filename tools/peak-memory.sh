#!/usr/bin/env bash
# The game's peak memory from its start through the first level, as a
# returning player gets there.
#
#   tools/peak-memory.sh BUILD [RUNS] [SECONDS]
#
# BUILD is a Release build folder that holds src/kestrova,
# tools/teskhost/teskhost and the generated Data/ (the kestrova, teskhost and
# gamedata targets); this script builds nothing. Each run, one after the
# other on one Xvfb display at 1280x1024 with software GL and SDL's dummy
# sound driver (so that sounds are decoded as on a machine with sound):
#   1. a fresh folder with run/Data and run/screenbranding linked to the
#      build's, and a user folder holding config.tsc (windowed, so 960x768,
#      and LastProfile profile0) and profile0.tsc of a player named Ann who
#      has the first level unlocked;
#   2. the game started there alone, as a player starts it; once it has
#      initialised, the host tool is attached and drives it by command lines:
#      it waits for the main menu to come to rest (the menu's field loaded
#      behind it), moves the pointer onto PLAY and clicks (Interface/mousemove,
#      mousedown, mouseup), waits for the map, clicks level_1_01's marker;
#   3. it waits for the day to start (the hive's first bee out, the menu in
#      its mission state), lets the day run SECONDS seconds (20 by default);
#   4. it prints, from /proc/<pid>/status of the game's process, VmHWM (the
#      highest resident set since the process began: the peak from start-up
#      through the level's load and that part of its day), VmRSS (resident
#      now) and RssAnon (the anonymous part of what is resident now: the
#      heap and the allocator's pools, not the mapped program and libraries
#      or the GL driver's file-backed pages), then ends the game.
# A last line gives the lowest and highest VmHWM over the runs.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD [RUNS] [SECONDS]" >&2
  exit 1
}
[[ $# -ge 1 && $# -le 3 ]] || usage
build=$(cd "$1" && pwd) || usage
runs=${2:-1}
seconds=${3:-20}
[[ $runs =~ ^[1-9][0-9]*$ && $seconds =~ ^[0-9]+$ ]] || usage
game_program=$build/src/kestrova
host_program=$build/tools/teskhost/teskhost
for f in "$game_program" "$host_program" "$build/Data/Textures/Fonts/system.ttx" "$build/screenbranding"; do
  [[ -e $f ]] || { echo "$0: $f is missing; build the kestrova, teskhost and gamedata targets" >&2; exit 1; }
done

# Everything below runs on a display of its own.
if [[ -z ${TESK_PEAK_DISPLAY:-} ]]; then
  exec env TESK_PEAK_DISPLAY=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

# The window's client size (windowed on a 1280x1024 desktop) and the menu's
# places in interface units: 1200 high, 1500 wide at 5:4.
readonly width=960 height=768 units=1500
readonly play_x=895 play_y=610 marker_x=42.8 marker_y=971
readonly menu=Interface/MenuInterface
readonly state_main=5 state_map=6 state_mission=15
readonly wait_seconds=180

root=""
game=""
host=""
cleanup() {
  exec 3>&-
  [[ -n $game ]] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [[ -n $host ]] && kill "$host" 2>/dev/null && wait "$host" 2>/dev/null
  [[ -n $root ]] && rm -rf "$root"
  game="" host="" root=""
}
trap cleanup EXIT

fail() {
  echo "$0: $*" >&2
  [[ -n $root ]] && { echo "--- game's log:" >&2; tail -20 "$root/game.err" >&2; }
  exit 2
}

# Waits until the command succeeds, at most wait_seconds.
wait_for() {
  local what=$1
  shift
  local end=$((SECONDS + wait_seconds))
  until "$@"; do
    ((SECONDS < end)) || fail "no $what within $wait_seconds s"
    sleep 0.2
  done
}

# Sends lines to the game and prints what it answered to them: its console
# lines up to the echo that closes the question.
# The mark is unique even when asked from a subshell.
ask() {
  local mark="asked$(date +%s%N)"
  local from
  from=$(stat -c %s "$root/host.out")
  printf '%s\n' "$@" "echo $mark" >&3
  local end=$((SECONDS + 10))
  until tail -c +"$((from + 1))" "$root/host.out" | grep -x "\[consoleoutput\] $mark" >/dev/null; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
  tail -c +"$((from + 1))" "$root/host.out" | sed -n "/^\[consoleoutput\] $mark\$/q;s/^\[consoleoutput\] //p"
}
# A property's value (its text after the name), empty when there is none.
property() { ask "$1/pp $2" | sed -n "/^$2 /{s///p;q}"; }
# Numbers come as "5.0000000000": their whole part.
number() { local v; v=$(property "$1" "$2"); echo "${v%%.*}"; }
menu_is() { [[ $(number $menu State) == "$1" && $(number $menu AtRest) == 1 ]]; }
linked() { [[ $(ask "echo linked") == linked ]]; }
# The hive's first bee is out once the world has a child of the type BUG.
day_started() { [[ $(ask "GameWorld/lm") == *"[BUG]"* && $(number $menu State) == "$state_mission" ]]; }
game_initialised() { grep -qs "Application initialized." "$root/game.err"; }
host_listening() { grep -qs listening "$root/host.err"; }

# A click at a place in interface units, by the host's pointer lines.
click() {
  local x y
  x=$(awk -v u="$1" 'BEGIN { printf "%d", u * '$width' / '$units' + 0.5 }')
  y=$(awk -v u="$2" 'BEGIN { printf "%d", u * '$height' / 1200 + 0.5 }')
  ask "Interface/mousemove $x $y" >/dev/null
  # A few frames for the pointer's widget to be found before the press.
  sleep 0.5
  ask "Interface/mousedown 1" >/dev/null
  sleep 0.2
  ask "Interface/mouseup 1" >/dev/null
}

measure() {
  root=$(mktemp -d "${TMPDIR:-/tmp}/peak-memory-XXXXXX")
  local user=$root/data/OrvaneGames/Kestrova
  mkdir -p "$root/run" "$user" "$root/runtime"
  chmod 700 "$root/runtime"
  ln -s "$build/Data" "$root/run/Data"
  ln -s "$build/screenbranding" "$root/run/screenbranding"
  printf 'fullscreen 0\r\nLastProfile profile0\r\n' >"$user/config.tsc"
  printf 'MissionInProgress 0\r\nSetLevelState "level_1_01" 1\r\nsp "PlayerName" "Ann"\r\n' >"$user/profile0.tsc"
  export XDG_DATA_HOME=$root/data XDG_RUNTIME_DIR=$root/runtime

  (cd "$root/run" && exec "$game_program") >"$root/game.out" 2>"$root/game.err" &
  game=$!
  wait_for "start of the game" game_initialised

  mkfifo "$root/host.in"
  "$host_program" --until-disconnect <"$root/host.in" >"$root/host.out" 2>"$root/host.err" &
  host=$!
  exec 3>"$root/host.in"
  wait_for "host listening" host_listening
  wait_for "link to the game" linked

  wait_for "main menu" menu_is $state_main
  click $play_x $play_y
  wait_for "map" menu_is $state_map
  click $marker_x $marker_y
  wait_for "day's start in level_1_01" day_started
  sleep "$seconds"

  kill -0 "$game" 2>/dev/null || fail "the game ended"
  result=$(awk '/^(VmHWM|VmRSS|RssAnon):/ { printf "%s%s %.1f MB", sep, $1, $2 / 1024; sep = "  " }' \
    "/proc/$game/status")
  peaks+=" $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status")"
  cleanup
}

peaks=""
for ((run = 1; run <= runs; ++run)); do
  measure
  echo "run $run: $result"
done
((runs == 1)) || awk -v n="$runs" '{ lo = hi = $1; for (i = 2; i <= NF; ++i) { if ($i < lo) lo = $i; if ($i > hi) hi = $i } }
  END { printf "VmHWM over %d runs: %.1f-%.1f MB\n", n, lo, hi }' <<<"$peaks"
