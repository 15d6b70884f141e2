#!/usr/bin/env bash
# Installs the build folder given as the argument the two ways it is installed: straight into a
# prefix (the desktop's caches there are refreshed, the entry names the installed program) and
# staged under DESTDIR as for a package (the caches are left to the package's triggers).
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null || fail "$1 has no line '$2'"; }

install_into() {
  local prefix=$1
  shift
  # Named, the default component installs everything too, but keeps its list of files apart from
  # build/install_manifest.txt, the list of a real install.
  if ! env "$@" cmake --install "$build" --prefix "$prefix" --component Unspecified \
    >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install --prefix $prefix $*"
  fi
}

check_validates() {
  command -v desktop-file-validate >/dev/null || return 0
  local report
  report=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate $1: $report"
  [ -z "$report" ] || fail "desktop-file-validate $1: $report"
}

# Straight into a prefix, one whose path needs quoting in Exec.
prefix="$work/my prefix"
install_into "$prefix" -u DESTDIR
entry="$prefix/share/applications/trellan.desktop"
[ -x "$prefix/games/trellan" ] || fail "no program at $prefix/games/trellan"
has_line "$entry" "Exec=\"$prefix/games/trellan\" %f"
has_line "$entry" "TryExec=$prefix/games/trellan"
has_line "$entry" "StartupWMClass=trellan"
check_validates "$entry"
if command -v update-mime-database >/dev/null; then
  grep -q '^50:application/x-trellan:\*\.tln$' "$prefix/share/mime/globs2" 2>/dev/null ||
    fail "the MIME database under the prefix does not know *.tln"
fi
if command -v update-desktop-database >/dev/null; then
  has_line "$prefix/share/applications/mimeinfo.cache" "application/x-trellan=trellan.desktop;"
fi
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/trellan mimetypes/application-x-trellan; do
    png="$prefix/share/icons/hicolor/${size}x$size/$icon.png"
    file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
      fail "$png is not a $size x $size PNG"
  done
done
[ -f "$prefix/share/metainfo/invalid.trellan.trellan.metainfo.xml" ] || fail "no AppStream metadata"
for page in man6/trellan.6.gz man6/trellan-cli.6.gz; do
  gzip -t "$prefix/share/man/$page" 2>/dev/null || fail "no manual page $page"
done

# Staged for a package.
stage="$work/stage"
install_into /usr DESTDIR="$stage"
has_line "$stage/usr/share/applications/trellan.desktop" "Exec=/usr/games/trellan %f"
has_line "$stage/usr/share/applications/trellan.desktop" "TryExec=/usr/games/trellan"
for cache in share/mime/globs2 share/mime/mime.cache share/applications/mimeinfo.cache; do
  [ ! -e "$stage/usr/$cache" ] || fail "a staged install wrote the cache $cache"
done
[ ! -e /usr/games/trellan ] || [ -e "$stage/usr/games/trellan" ] || fail "staging missed DESTDIR"

[ "$failures" -eq 0 ] && echo "both installs as expected"
