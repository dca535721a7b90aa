#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Runs apt-get update only when a package is missing and installs only what is missing.
set -euo pipefail

packages=(
  # toolchain and test tools
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt and fonts
  qt6-base-dev qt6-qpa-plugins fontconfig libfontconfig-dev
  fonts-arphic-uming fonts-noto-cjk fonts-liberation2
  # libraries of the stand-in layers
  libsqlite3-dev libpugixml-dev zlib1g-dev libjpeg62-turbo-dev libxlsxwriter-dev
  libqpdf-dev libcairo2-dev libpango1.0-dev libisofs-dev libburn-dev libssl-dev libfreexl-dev
  # outside tools the tests check outputs with
  libxml2-utils sqlite3 unzip zip qpdf poppler-utils xorriso python3 python3-openpyxl python3-xlwt
  # the PDF tests read the reference PDF document that this package ships
  shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
