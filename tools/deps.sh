#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how to.
set -eu
pkgs=(cmake ninja-build clang libclang-rt-14-dev libncurses-dev ncurses-bin
      libgtest-dev libgmock-dev libbenchmark-dev libcups2-dev tmux
      libical-dev cups cups-client cups-bsd libvterm-dev radicale vdirsyncer
      python3-icalendar dpkg-dev groff-base)
missing=()
for p in "${pkgs[@]}"; do
  st=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$st" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "VESTA needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
