#!/usr/bin/env bash
# The program's CPU (user + system, every thread) over a minute on the built-in controller, MQTT
# publishing off and then on to a local mosquitto of its own; prints "off_ms on_ms ratio".
# Usage: bench/cpu_minute.sh [build-dir] [seconds]   (needs /usr/sbin/mosquitto)
set -euo pipefail
build=${1:-build/bench}
secs=${2:-60}
binary=$build/kolvat1
[ -x "$binary" ] || { echo "build $binary first" >&2; exit 1; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
conf=$(mktemp)
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nlog_type none\n' "$port" >"$conf"
/usr/sbin/mosquitto -c "$conf" &
broker=$!
trap 'kill $broker 2>/dev/null; rm -f "$conf"' EXIT
sleep 1

cpu_ms() {  # utime + stime of a process, in milliseconds
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) * 1000 / hz }' "/proc/$1/stat"
}

measure() {  # measure enabled
  local home pid start end
  home=$(mktemp -d)
  mkdir -p "$home/.config/Velmarsk"
  printf '[MQTT]\nEnabled=%d\nHost=127.0.0.1\nPort=%s\nStation=bench\n' "$1" "$port" \
    >"$home/.config/Velmarsk/Kolvat1.conf"
  HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=offscreen "$binary" >/dev/null 2>&1 &
  pid=$!
  sleep 5  # past start-up
  start=$(cpu_ms "$pid")
  sleep "$secs"
  end=$(cpu_ms "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

off=$(measure 0)
on=$(measure 1)
awk -v off="$off" -v on="$on" 'BEGIN { printf "%.0f %.0f %.2f\n", off, on, on / off }'
