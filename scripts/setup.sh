#!/usr/bin/env bash
# Installs the Debian packages that building and testing Zerlo need, when run as root;
# otherwise names the missing ones.
# Usage: scripts/setup.sh [build|package|test|web]
#        scripts/setup.sh packages [--arch DEBIAN_ARCH] PACKAGE...   (the named ones)
# apt-get waits for the package database while another apt-get (or unattended-upgrades)
# holds it, up to ZERLO_APT_LOCK_WAIT seconds (default 1800).
set -euo pipefail

# What building and running the program need; packaging and the tests need the rest too.
build_packages=(g++ cmake make pkg-config libpng-dev libgif-dev libsdl2-dev libboost-dev scdoc)
package_packages=(dpkg-dev file)
test_packages=(libgtest-dev libbenchmark-dev python3-jsonschema clang-format shellcheck xvfb xdotool imagemagick x11-xserver-utils tmux clang
  libclang-rt-14-dev lintian desktop-file-utils appstream emscripten nodejs npm chromium brotli)
# The web page (scripts/web.sh): WebAssembly by emscripten.
web_packages=(cmake make emscripten nodejs python3 brotli libboost-dev)

foreign_arch=""
case "${1:-build}" in
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  web) wanted=("${build_packages[@]}" "${web_packages[@]}") ;;
  packages)
    shift
    if [[ "${1:-}" == --arch ]]; then
      foreign_arch="$2"
      shift 2
    fi
    wanted=("$@")
    ;;
  *) wanted=("${build_packages[@]}") ;;
esac

# Packages whose command may come from elsewhere: a Node.js build of its own brings npm,
# and Debian's npm package would conflict with it.
declare -A command_of=([nodejs]=node [npm]=npm)
missing=()
for package in "${wanted[@]}"; do
  if [[ -n "${command_of[$package]:-}" ]] && command -v "${command_of[$package]}" >/dev/null; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
has_arch() { [[ -z "$foreign_arch" ]] || dpkg --print-foreign-architectures | grep -qx "$foreign_arch"; }
[[ ${#missing[@]} -eq 0 ]] && has_arch && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Zerlo needs these Debian packages, which are not installed:" >&2
  echo "  ${missing[*]:-}" >&2
  echo -n "Install them with: " >&2
  has_arch || echo -n "sudo dpkg --add-architecture $foreign_arch && " >&2
  echo "sudo apt-get update && sudo apt-get install ${missing[*]:-}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o "DPkg::Lock::Timeout=${ZERLO_APT_LOCK_WAIT:-1800}")
has_arch || dpkg --add-architecture "$foreign_arch"
# apt-get's own progress: what it fetches and unpacks, one line a step.
"${apt[@]}" update
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing ${missing[*]} (apt-get)"
"${apt[@]}" install -y --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}"
