#!/usr/bin/env bash
# Builds the program and starts it, on a machine that may have only the base system:
# installs what the build needs when it is missing (with sudo when not run as root),
# builds the release preset into build/default and runs build/default/rangestudy with
# the arguments given here.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/ensure-packages.sh
. scripts/ensure-packages.sh
ensure_packages "${build_packages[@]}"

cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/default/rangestudy "$@"
