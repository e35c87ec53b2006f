#!/usr/bin/env bash
# The installed program: `cmake --install` into a fresh prefix (and under
# DESTDIR) gives exactly the program and its manual page, and the Debian
# package holds the same files under /usr with the right control data.
#   install_test.sh files|deb BUILD_DIR VERSION CMAKE CPACK
set -u
what=$1 build=$2 version=$3 cmake=$4 cpack=$5
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesta-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
umask 022
status=0
fail() { echo "FAIL: $*"; status=1; }
# expect NAME EXPECTED ACTUAL
expect() {
  if [ "$2" != "$3" ]; then
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /'
  fi
}

listing() { (cd "$1" && find . -mindepth 1 -printf '%P %M\n' | LC_ALL=C sort); }
installed="bin drwxr-xr-x
bin/vesta -rwxr-xr-x
share drwxr-xr-x
share/man drwxr-xr-x
share/man/man1 drwxr-xr-x
share/man/man1/vesta.1 -rw-r--r--"

case $what in
files)
  "$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cmake --install"; }
  expect "files under the prefix" "$installed" "$(listing "$tmp/prefix")"
  DESTDIR="$tmp/stage" "$cmake" --install "$build" --prefix /usr >"$tmp/log" 2>&1 || fail "cmake --install with DESTDIR"
  expect "files under DESTDIR" "usr drwxr-xr-x
$(sed 's/^/usr\//' <<<"$installed")" "$(listing "$tmp/stage")"

  # The installed program runs from there and names its version, which the
  # manual page's title carries too.
  expect "--version" "vesta $version" "$(ASAN_OPTIONS=detect_leaks=0 "$tmp/prefix/bin/vesta" --version)"
  man="$tmp/prefix/share/man/man1/vesta.1"
  expect "manual page title" ".TH VESTA 1 \"vesta $version\"" "$(sed -n 's/^\(\.TH VESTA 1\) [0-9-]* \("vesta [^"]*"\).*/\1 \2/p' "$man")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS SUBCOMMANDS KEYS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "\.SH \"\?$section\"\?" "$man" || fail "manual page has no $section section"
  done
  warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
  expect "groff warnings on the manual page" "" "$warnings"
  ;;
deb)
  "$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cpack"; }
  arch=$(dpkg --print-architecture)
  deb="$tmp/deb/vesta_${version}_${arch}.deb"
  expect "package file" "$deb" "$(ls "$tmp"/deb/*.deb)"
  field() { dpkg-deb -f "$deb" "$1"; }
  expect Package vesta "$(field Package)"
  expect Version "$version" "$(field Version)"
  expect Architecture "$arch" "$(field Architecture)"
  expect Section utils "$(field Section)"
  expect Recommends libcups2 "$(field Recommends)"
  expect "Description's first line" "desk calendar for the 80 x 25 terminal" "$(field Description | head -1)"
  depends=$(field Depends)
  for lib in libc6 libncursesw6 libtinfo6; do
    [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
  done
  [[ "$depends" != *libcups* ]] || fail "Depends names the spooler's library, which is loaded only to print: $depends"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  # The files, owned by root, and no maintainer scripts: removing the
  # package leaves nothing behind.
  expect "package contents" "./usr/ drwxr-xr-x root/root
./usr/bin/ drwxr-xr-x root/root
./usr/bin/vesta -rwxr-xr-x root/root
./usr/share/ drwxr-xr-x root/root
./usr/share/man/ drwxr-xr-x root/root
./usr/share/man/man1/ drwxr-xr-x root/root
./usr/share/man/man1/vesta.1 -rw-r--r-- root/root" \
    "$(dpkg-deb -c "$deb" | awk '{print $6, $1, $2}' | LC_ALL=C sort)"
  expect "control members" "control
md5sums" "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | LC_ALL=C sort)"
  ;;
esac
exit $status
