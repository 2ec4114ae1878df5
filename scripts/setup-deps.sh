#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the tests and the demonstration
# need and is not yet on this machine. Safe to run again: it does nothing when
# everything is present, and runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev qt6-qpa-plugins
  libqt6opengl6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libzip-dev
  fonts-noto-cjk xvfb xauth
  qt6-translations-l10n
  libreoffice-calc-nogui libreoffice-writer-nogui poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
