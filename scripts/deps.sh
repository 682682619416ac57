#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail

BOWKEEP_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libbox2d-dev libopenal-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev libdbus-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libdouble-conversion-dev
  libcpp-httplib-dev libpqxx-dev libsodium-dev libcurl4-openssl-dev postgresql
)

bowkeep_install_deps() {
  local missing=()
  for pkg in "${BOWKEEP_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

bowkeep_jobs() {
  nproc 2>/dev/null || echo 2
}
