#!/usr/bin/env bash
# The display wrapper's result is the command's own exit status, whatever
# the command ends with and whatever happens to the temporary folder while
# it runs; a display that cannot be had is 125, never a command's status.
#   WithVirtualDisplayTest.sh PATH-TO-with-virtual-display
set -uo pipefail
wrapper="$1"
failures=0

# expect NAME STATUS [ENV=VALUE...] -- COMMAND...
expect() {
  local name="$1" wanted="$2"
  shift 2
  local environment=()
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  env "${environment[@]}" "$wrapper" -- "$@" >/dev/null 2>&1
  local status=$?
  if [ "$status" -ne "$wanted" ]; then
    echo "FAIL $name: status $status, expected $wanted" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name: status $status"
  fi
}

# The command runs on a display that answers: it checks $DISPLAY itself.
expect "success" 0 -- sh -c '[ -n "$DISPLAY" ] && [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]'
expect "expectation failed" 1 -- sh -c 'exit 1'
expect "bad input" 2 -- sh -c 'exit 2'
expect "a status the wrapper could use itself" 5 -- sh -c 'exit 5'
expect "ended by a signal" 137 -- sh -c 'kill -KILL $$'
# A command that empties the temporary folder's display-run leftovers (as
# a machine's clean-up may do while a test runs) keeps its own status.
expect "temporary folder cleaned meanwhile" 2 TMPDIR="$(mktemp -d)" -- sh -c 'rm -rf "$TMPDIR"; exit 2'
expect "no display server" 125 XVFB=/bin/false -- true
expect "no such server" 125 XVFB=/nonexistent/Xvfb -- true
# The display goes with its run: its lock file is gone when the wrapper
# returns, after a normal end and after a signal.
for ending in 'exit 0' 'kill -KILL $$'; do
  record="$(mktemp)"
  "$wrapper" -- sh -c "echo \"\${DISPLAY#:}\" >'$record'; $ending" >/dev/null 2>&1
  number="$(cat "$record")"
  rm -f "$record"
  if [ -z "$number" ] || [ -e "/tmp/.X${number}-lock" ]; then
    echo "FAIL the display '${number}' outlived a run that ended with '$ending'" >&2
    failures=$((failures + 1))
  else
    echo "ok   display :$number gone after '$ending'"
  fi
done
exit $((failures > 0 ? 1 : 0))
