#!/usr/bin/env bash
# Whole-process checks of the trellan program where no window opens: its usage, its version, and
# the one line it gives when no display can be reached. Arguments: the program, its version.
set -u
program=$1
version=$2
failures=0

# Whether FILE's whole contents match the Perl regular expression PATTERN; '' means empty.
matches() {
  if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -Pzq "(?s)\\A$2\\z" "$1"; fi
}

# check NAME EXPECTED_STATUS EXPECTED_STDOUT_PATTERN EXPECTED_STDERR_PATTERN -- ENV... -- ARGS...
check() {
  local name=$1 status=$2 out_pattern=$3 err_pattern=$4
  shift 5
  local environment=()
  while [ "$1" != "--" ]; do environment+=("$1"); shift; done
  shift
  local out err actual
  out=$(mktemp) err=$(mktemp)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${environment[@]}" "$program" "$@" \
    >"$out" 2>"$err" </dev/null
  actual=$?
  local problem=""
  [ "$actual" -eq "$status" ] || problem+=" status $actual, not $status;"
  matches "$out" "$out_pattern" || problem+=" standard output differs;"
  matches "$err" "$err_pattern" || problem+=" standard error differs;"
  if [ -n "$problem" ]; then
    echo "FAIL: $name:$problem"
    echo "--- standard output:"; cat "$out"
    echo "--- standard error:"; cat "$err"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  rm -f "$out" "$err"
}

one_line_no_display='trellan: cannot open a window: [^\n]*; start it from a desktop session, or on a virtual display: xvfb-run -a [^\n]*trellan\n'

check "--help lists every form of the command line" 0 \
  'Usage: trellan \[FILE\]\n       trellan -p FILE\n       trellan -pt FILE PRINTER DRIVER PORT\n       trellan -unregister\n       trellan --help \| --version\n.*xvfb-run -a trellan \[FILE\]\n' \
  '' -- -- --help
check "-h is --help, wherever it stands" 0 'Usage: trellan \[FILE\]\n.*' '' -- -- some.tln -h
check "--version prints the package's version" 0 "trellan ${version//./\\.}\n" '' -- -- --version
check "no display set: one line and status 1" 1 '' \
  'trellan: cannot open a window: no display is set \(DISPLAY and WAYLAND_DISPLAY are empty\); [^\n]*\n' \
  -- -- some.tln
check "a display that cannot be reached: one line naming it and status 1" 1 '' \
  "trellan: cannot open a window: the display DISPLAY=:7391 cannot be reached; [^\n]*\n" \
  -- DISPLAY=:7391 --
check "the line tells how to run it on a virtual display" 1 '' "$one_line_no_display" -- --

[ "$failures" -eq 0 ]
