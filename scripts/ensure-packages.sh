# shellcheck shell=bash
# Sourced by the scripts that need Debian packages: ensure_packages NAME... installs the
# ones that are missing (as root, or through sudo), without the packages they only
# recommend.

# What building the program needs beyond Debian's base system (make too: cmake only
# recommends it).
# shellcheck disable=SC2034  # used by the scripts that source this file
build_packages=(cmake make g++ libcups2-dev libgeographiclib-dev nlohmann-json3-dev)

ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "Missing packages: ${missing[*]}; run this as root, or install sudo." >&2
      return 1
    }
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
