#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Murkhaven needs,
# asking apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libglew-dev libgl1-mesa-dri libgl-dev mesa-utils
  liblua5.1-0-dev libexpat1-dev
  libopenal-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  xvfb xauth xdotool
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libfreetype-dev python3
  imagemagick ffmpeg clang libclang-rt-14-dev libenet-dev libirrlicht-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
