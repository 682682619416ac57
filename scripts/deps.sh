#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail

BOWKEEP_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libopenal-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev libdbus-1-dev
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

# Downloads Debian source packages (PKG or PKG=VERSION) into DEST through a private list that repeats
# the system's Debian entries as deb-src, so the system's own apt setup is left as it is.
bowkeep_fetch_source() {
  local dest="$1"
  shift
  local apt="$dest/.apt"
  mkdir -p "$apt/lists/partial"
  : > "$apt/sources.list"
  : > "$apt/debian-src.sources"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    grep -q "debian" "$file" || continue
    { sed 's/^Types:.*/Types: deb-src/' "$file"; echo; } >> "$apt/debian-src.sources"
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt/sources.list"
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt"
              -o "Dir::State::Lists=$apt/lists")
  apt-get "${opts[@]}" update
  (cd "$dest" && apt-get "${opts[@]}" source --download-only "$@")
}

# Parallel jobs: every core, or BOWKEEP_JOBS on a shared machine.
bowkeep_jobs() {
  if [ -n "${BOWKEEP_JOBS:-}" ]; then echo "$BOWKEEP_JOBS"; else nproc 2>/dev/null || echo 2; fi
}
