#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are there. As root it installs
# what is missing; otherwise it prints the exact apt-get line and fails.
set -euo pipefail

PACKAGES=(build-essential cmake ccache libncurses-dev libgtest-dev tmux zip unzip arc lhasa arj nomarch less clang libclang-rt-dev strace
  libtsk-dev libvhdi-dev libvmdk-dev libewf-dev libbfio-dev libsqlite3-dev zlib1g-dev
  libarchive-dev nettle-dev libacl1-dev liblzma-dev libzstd-dev liblz4-dev libbz2-dev libxml2-dev
  p7zip-full gcab zstd xz-utils bzip2
  mtools dosfstools xorriso fdisk libarchive-tools qemu-utils python3 procps libutf8proc-dev
  cups cups-client printer-driver-cups-pdf poppler-utils libxxhash-dev man-db
  libiso9660-dev libcdio-dev genisoimage)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq "${missing[@]}" >&2
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
