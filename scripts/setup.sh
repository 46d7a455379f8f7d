#!/usr/bin/env bash
# Installs the Debian packages that building and testing Zerlo need, when run as root;
# otherwise names the missing ones. Usage: scripts/setup.sh [build|test|web]
set -euo pipefail

build_packages=(g++ cmake make pkg-config libpng-dev libsdl2-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xdotool imagemagick x11-xserver-utils tmux clang libclang-rt-14-dev
               emscripten nodejs npm chromium)
# The web page (scripts/web.sh): WebAssembly by emscripten.
web_packages=(cmake make emscripten nodejs python3)

case "${1:-build}" in
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) wanted=("${build_packages[@]}") ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Zerlo needs these Debian packages, which are not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
