#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: returns quickly when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql
  libsqlite3-dev libpq-dev postgresql
  libicu-dev libcurl4-openssl-dev libxlsxwriter-dev libcups2-dev libsodium-dev libsane-dev
  fonts-dejavu-core poppler-utils tzdata
  python3 python3-pyftpdlib python3-openssl python3-aiosmtpd python3-openpyxl openssl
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

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
