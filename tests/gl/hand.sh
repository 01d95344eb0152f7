#!/usr/bin/env bash
# Gives one command to a game that HandPlayGlTest plays (see there) and
# prints its reply: hand.sh FOLDER look | point X Y | click X Y | rclick X Y
# | wait SECONDS | type TEXT | key NAME | quit
set -euo pipefail
folder=$1; shift
[ -p "$folder/in" ] || { echo "Cannot reach the game: no pipe $folder/in" >&2; exit 1; }
before=$(wc -l < "$folder/out" 2>/dev/null || echo 0)
printf '%s\n' "$*" > "$folder/in"
for _ in $(seq 1 6000); do
  now=$(wc -l < "$folder/out")
  if [ "$now" -gt "$before" ]; then
    tail -n +"$((before + 1))" "$folder/out"
    exit 0
  fi
  sleep 0.05
done
echo "Cannot hear the game: no reply in 5 minutes" >&2
exit 1
