#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages, only when missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libasio-dev
  libwebsockets-dev libssl-dev openssl
  libcurl4-openssl-dev libcpp-httplib-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libfreetype-dev fonts-dejavu-core
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  python3-websockets python3-pil
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
