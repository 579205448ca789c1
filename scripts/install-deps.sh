#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; packages named
# as arguments are installed with them (bench/compare_lmfit.sh asks for python3-lmfit).
set -euo pipefail
pkgs=(cmake make g++ ccache python3 libgtest-dev libgmock-dev libbenchmark-dev libfltk1.3-dev libxfixes-dev xvfb xauth xdotool x11-utils openbox strace "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    # Installing needs root: through sudo where there is one, otherwise say what to run.
    if ! command -v sudo >/dev/null; then
      echo "$0: missing Debian packages: ${missing[*]}" >&2
      echo "$0: installing them needs root and there is no sudo here; as root run" >&2
      echo "    apt-get install ${missing[*]}" >&2
      exit 1
    fi
    echo "installing (as root, through sudo): ${missing[*]}"
    SUDO=(sudo)
  else
    echo "installing: ${missing[*]}"
  fi
  "${SUDO[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y "${missing[@]}"
fi
