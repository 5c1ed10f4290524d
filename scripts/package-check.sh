#!/usr/bin/env bash
# Checks the install and the Debian package from a clean release build: the installed
# tree, the package's contents and its computed Depends field, and the manual page's
# lint. Installs the tools it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/package
manual=docs/rangestudy.1

# shellcheck source=scripts/ensure-packages.sh
. scripts/ensure-packages.sh

fail() {
  echo "package check: $*" >&2
  exit 1
}

# The manual page must pass both formatters without a single message.
lint_manual() {
  local messages
  messages=$(mandoc -T lint -W warning "$manual" 2>&1) || true
  [ -z "$messages" ] || fail "mandoc lint of $manual:"$'\n'"$messages"
  messages=$(groff -ww -man -Tutf8 -z "$manual" 2>&1) || true
  [ -z "$messages" ] || fail "groff check of $manual:"$'\n'"$messages"
}

# Runs a step with its output kept in the build log, shown only when the step fails.
logged() {
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

build_release() {
  rm -rf "$build"
  mkdir -p "$build"
  log=$build/package-check.log
  logged cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  logged cmake --build "$build" -j "$(nproc)"
}

# `cmake --install` into an empty prefix yields exactly the program and its page.
check_install() {
  local prefix=$1
  logged cmake --install "$build" --prefix "$prefix"
  [ -x "$prefix/bin/rangestudy" ] || fail "bin/rangestudy not installed"
  [ -f "$prefix/share/man/man1/rangestudy.1" ] || fail "share/man/man1/rangestudy.1 not installed"
  local files
  files=$(cd "$prefix" && find . -type f -o -type l | sort)
  [ "$files" = $'./bin/rangestudy\n./share/man/man1/rangestudy.1' ] ||
    fail "unexpected installed files:"$'\n'"$files"
}

make_package() {
  logged cpack -G DEB -B "$build" --config "$build/CPackConfig.cmake"
  local debs=("$build"/rangestudy_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one rangestudy_*.deb in $build"
  deb=${debs[0]}
}

# The package holds the program and its manual page, besides the directories.
check_contents() {
  local listing files
  listing=$(dpkg-deb -c "$deb")
  files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
  [ "$files" = $'./usr/bin/rangestudy\n./usr/share/man/man1/rangestudy.1' ] ||
    fail "unexpected package contents:"$'\n'"$listing"
  grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/rangestudy$' <<<"$listing" ||
    fail "usr/bin/rangestudy is not an executable owned by root:"$'\n'"$listing"
  grep -Eq '^-rw-r--r-- root/root .* \./usr/share/man/man1/rangestudy\.1$' <<<"$listing" ||
    fail "the manual page is not a plain file owned by root:"$'\n'"$listing"
}

# The control fields: name, section, and the Depends computed from the binary.
check_control() {
  local package section depends
  package=$(dpkg-deb -f "$deb" Package)
  [ "$package" = rangestudy ] || fail "Package field is '$package'"
  section=$(dpkg-deb -f "$deb" Section)
  [ "$section" = hamradio ] || fail "Section field is '$section'"
  depends=$(dpkg-deb -f "$deb" Depends)
  local library
  for library in libc6 libstdc++6 libcups2; do
    grep -Eq "(^|, )${library//+/\\+}( |,|$)" <<<"$depends" ||
      fail "Depends lacks $library: '$depends'"
  done
  echo "Depends: $depends"
}

ensure_packages mandoc groff-base dpkg dpkg-dev file cmake g++ libcups2-dev
echo "== package: manual page lint"
lint_manual
echo "== package: release build in $build"
build_release
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
echo "== package: install into a temporary prefix"
check_install "$prefix"
echo "== package: Debian package"
make_package
check_contents
check_control
echo "package check: $(basename "$deb") is complete"
