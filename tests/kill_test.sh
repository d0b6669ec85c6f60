#!/usr/bin/env bash
# Crash safety of the recording: the program, recording and logging, is killed with SIGKILL at
# random moments, again and again (at least 50 times, in at most 110 s). After every kill the
# data file and the command log hold whole lines only, every point the program had reported
# written is in the data file, and the next start finds its settings intact.
# Usage: kill_test.sh path/to/kolvat1_kill_driver
set -euo pipefail
driver=${1:?usage: kill_test.sh path/to/kolvat1_kill_driver}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QT_QPA_PLATFORM=offscreen

whole_lines() {  # file: every line ends with CR LF, the last one included
  local file=$1
  [ -s "$file" ] || return 0
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] || { echo "$file: a cut line at the end"; return 1; }
  if grep -q $'[^\r]$' "$file"; then
    echo "$file: a line without its CR"
    return 1
  fi
}

kills=0
saved=0
alarm_rows=0  # the newest journal row reported committed before the last kill  # a run has got as far as ticking, so its settings were all written
deadline=$((SECONDS + 110))
while ((kills < 50)) || ((SECONDS < deadline - 90)); do
  ((SECONDS < deadline)) || break
  "$driver" "$folder" >"$folder/reported" 2>"$folder/stderr" &
  pid=$!
  # A random moment: from the start up to about 0.7 s, mostly while lines are being written;
  # every fifth run 2 to 5 s, so that a start (slow under the sanitizers) gets to its ticks.
  if ((kills % 5 == 4)); then
    sleep "$((2 + RANDOM % 3)).$((RANDOM % 10))"
  else
    sleep "0.$((RANDOM % 7))$((RANDOM % 10))"
  fi
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kills=$((kills + 1))

  started=$(head -n 1 "$folder/reported")
  if ((saved)) && [ -n "$started" ] && [ "$started" != intact ]; then
    echo "kill $kills: the start after a kill did not find its settings ($started)"
    exit 1
  fi
  waiting= loaded=
  read -r _ waiting loaded < <(grep -E "^alarms " "$folder/reported") || true
  if [ -n "${loaded:-}" ] && ((alarm_rows > 0)); then
    [ "$waiting" = 1 ] || { echo "kill $kills: alarm 0 did not come back unacknowledged"; exit 1; }
    if ((loaded < alarm_rows)); then
      echo "kill $kills: $alarm_rows journal rows reported committed, $loaded given back"
      exit 1
    fi
  fi
  last_rows=$(grep -E '^events [0-9]+$' "$folder/reported" | tail -n 1 | cut -d' ' -f2 || true)
  [ -z "$last_rows" ] || alarm_rows=$last_rows
  whole_lines "$folder/data.txt"
  whole_lines "$folder/log.txt"
  # The last whole number the program reported: its points whose lines were written.
  reported=$(grep -E '^[0-9]+$' "$folder/reported" | tail -n 1 || true)
  if [ -n "$reported" ]; then
    saved=1
    # The start line and the heading come first; each point is one line after them.
    lines=$(($(grep -c '' "$folder/data.txt") - 2))
    if ((lines < reported)); then
      echo "kill $kills: $reported points reported written, $lines in the file"
      exit 1
    fi
  fi
done
((kills >= 50)) || { echo "only $kills kills in the time"; exit 1; }
((alarm_rows > 0)) || { echo "no journal row was ever reported committed"; exit 1; }
echo "$kills kills survived: whole lines only, nothing reported written was lost, settings intact, alarms kept"
