#!/usr/bin/env bash
# Whole-process checks of the trellan program where no window opens: its usage, its version, the
# commands that need no display (-p, -pt, -unregister), and the one line it gives when a window
# cannot be opened. Arguments: the program, its version, the project's source folder.
set -u
program=$1
version=$2
source=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's folders, so that nothing here touches the real ones.
home=("HOME=$work/home" "XDG_CONFIG_HOME=$work/config" "XDG_DATA_HOME=$work/data"
  "XDG_DATA_DIRS=$work/system")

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
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${environment[@]}" "${home[@]}" \
    "$program" "$@" >"$out" 2>"$err" </dev/null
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

# The Perl pattern of TEXT taken literally.
literal() { printf '\\Q%s\\E' "$1"; }

no_display_hint="; start it from a desktop session, or on a virtual display: xvfb-run -a "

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
check "the hint repeats the whole command line, quoted for the shell" 1 '' \
  "trellan: cannot open a window: [^\n]*$(literal "$no_display_hint$program") $(literal "'my file.tln' 'it'\''s.tln' -x")\n" \
  -- -- "my file.tln" "it's.tln" -x

sample="$source/samples/classic.tln"
printf 'not a layout' >"$work/text.tln"
check "-p opens the file without a display and ends without a word" 0 '' '' -- -- -p "$sample"
check "-pt ignores its printer, driver and port" 0 '' '' -- -- -pt "$sample" lp0 drv port
check "-p of a file that is not there: its error on one line, status 1" 1 '' \
  "$(literal "trellan: $work/gone.tln was not found.")\n" -- -- -p "$work/gone.tln"
check "-p of a file that is not a layout: the file and its error, status 1" 1 '' \
  "$(literal "trellan: $work/text.tln: Unexpected file format.")\n" -- -- -p "$work/text.tln"
check "-p without a file says what is missing, status 1" 1 '' 'trellan: -p and -pt open a FILE[^\n]*\n' \
  -- -- -p
check "no session runtime folder: Qt's notice of it does not reach the user" 0 '' '' \
  -- -u XDG_RUNTIME_DIR -- -p "$sample"

# -unregister removes what the registration writes and keeps what the user changed.
mkdir -p "$work/data/mime/packages" "$work/data/applications"
cp "$source/packaging/trellan.xml" "$work/data/mime/packages/trellan.xml"
printf '[Desktop Entry]\nName=mine\n' >"$work/data/applications/trellan.desktop"
check "-unregister needs no display and ends without a word" 0 '' '' -- -- -unregister
[ ! -e "$work/data/mime/packages/trellan.xml" ] || {
  echo "FAIL: -unregister left the MIME package it writes"
  failures=$((failures + 1))
}
[ -e "$work/data/applications/trellan.desktop" ] || {
  echo "FAIL: -unregister removed an entry that is not what it writes"
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ]
