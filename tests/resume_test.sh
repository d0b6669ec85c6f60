#!/usr/bin/env bash
# Resuming after an unclean end: the program, recording and logging, is killed with SIGKILL. The
# next start asks once; Yes resumes monitoring, the log and recording into a new file beside the
# old one, which keeps every byte and ends with its last whole line; No leaves everything off.
# After a normal end nothing is asked; with the setting for unattended PCs nothing is asked either.
# Usage: resume_test.sh path/to/kolvat1_resume_driver
set -euo pipefail
driver=${1:?usage: resume_test.sh path/to/kolvat1_resume_driver}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*"; exit 1; }

# Runs, recording and logging, until at least 5 points are recorded, then kills it.
run_and_kill() {
  "$driver" "$folder" run >"$folder/reported" 2>"$folder/stderr" &
  local pid=$! waited=0
  until [ "$(grep -cE '^[0-9]+$' "$folder/reported" || true)" -ge 5 ]; do
    sleep 0.1
    waited=$((waited + 1))
    ((waited < 600)) || fail "the run recorded nothing in 60 s: $(cat "$folder/stderr")"
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  cp "$folder/data.txt" "$folder/data.before"
  cp "$folder/log.txt" "$folder/log.before"
  [ "$(tail -c 2 "$folder/data.txt" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] || fail "the killed run's file ends in a cut line"
}

start() {  # answer: the driver's output
  "$driver" "$folder" start "$1" 2>"$folder/stderr" || fail "start $1 ended with $?: $(cat "$folder/stderr")"
}

expect_line() {  # output line
  grep -qxF -- "$2" <<<"$1" || fail "expected '$2' in: $1"
}

# Yes: everything resumes, recording into "data (2).txt".
run_and_kill
out=$(start yes)
expect_line "$out" "asked 1"
expect_line "$out" "monitoring=1 recording=1 log=1"
expect_line "$out" "data=$folder/data (2).txt"
expect_line "$out" "points=3"
cmp -s "$folder/data.txt" "$folder/data.before" || fail "the old data file changed"
new="$folder/data (2).txt"
[ "$(head -c 6 "$new")" = "Start:" ] || fail "the new file has no start line"
[ "$(grep -c $'^ *[0-9][0-9]*\t' "$new")" -ge 3 ] || fail "the new file holds fewer than 3 points"
# The log was appended to: its old bytes first, then a new session.
cmp -s "$folder/log.before" <(head -c "$(stat -c %s "$folder/log.before")" "$folder/log.txt") || fail "the log lost bytes"
[ "$(grep -c 'New Log Session' "$folder/log.txt")" = 2 ] || fail "the log has no new session"

# That run ended normally: the next start asks nothing and nothing runs.
out=$(start yes)
expect_line "$out" "asked 0"
expect_line "$out" "monitoring=0 recording=0 log=0"

# No: nothing runs, and the next start asks nothing again.
run_and_kill
out=$(start no)
expect_line "$out" "asked 1"
expect_line "$out" "monitoring=0 recording=0 log=0"
cmp -s "$folder/data.txt" "$folder/data.before" || fail "the old data file changed after No"
[ ! -e "$folder/data (3).txt" ] || fail "a file was made after No"
out=$(start yes)
expect_line "$out" "asked 0"

# Unattended: with "При запуске возобновлять без вопроса" on, the resume needs no answer.
run_and_kill
out=$(start unattended)
expect_line "$out" "asked 0"
expect_line "$out" "monitoring=1 recording=1 log=1"
expect_line "$out" "data=$folder/data (3).txt"
cmp -s "$folder/data.txt" "$folder/data.before" || fail "the old data file changed"
echo "resumed after SIGKILL on Yes into a new file, nothing on No, no question after a normal end"
