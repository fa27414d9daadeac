#!/usr/bin/env bash
# Installs everything Veldrane builds and tests with, from Debian's packages. Safe to run again:
# it only calls apt when a package is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config make git
  libsdl2-dev libbullet-dev libepoxy-dev libglm-dev libopenal-dev libsqlite3-dev
  libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev
  fonts-dejavu-core libimgui-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libssl-dev xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 sqlite3
  libfontconfig-dev desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
