#!/usr/bin/env bash
# Checks the install and the Debian package from a clean release build: the installed
# tree, the package's contents and its computed Depends field, the manual page's lint,
# lintian on the package (no error, no warning) and hardening-check on the program.
# Installs the tools it needs when they are missing.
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

# What an install holds, under its prefix: the program, its compressed page, and the
# copyright file and changelog.
installed_files=(
  bin/rangestudy
  share/doc/rangestudy/changelog.gz
  share/doc/rangestudy/copyright
  share/man/man1/rangestudy.1.gz
)

# `cmake --install` into an empty prefix yields exactly those files.
check_install() {
  local prefix=$1
  logged cmake --install "$build" --prefix "$prefix"
  [ -x "$prefix/bin/rangestudy" ] || fail "bin/rangestudy not installed"
  local files
  files=$(cd "$prefix" && find . -type f -o -type l | sort)
  [ "$files" = "$(printf './%s\n' "${installed_files[@]}")" ] ||
    fail "unexpected installed files:"$'\n'"$files"
}

make_package() {
  logged cpack -G DEB -B "$build" --config "$build/CPackConfig.cmake"
  local debs=("$build"/rangestudy_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one rangestudy_*.deb in $build"
  deb=${debs[0]}
}

# The package holds the same files under /usr, besides the directories.
check_contents() {
  local listing files
  listing=$(dpkg-deb -c "$deb")
  files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
  [ "$files" = "$(printf './usr/%s\n' "${installed_files[@]}")" ] ||
    fail "unexpected package contents:"$'\n'"$listing"
  grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/rangestudy$' <<<"$listing" ||
    fail "usr/bin/rangestudy is not an executable owned by root:"$'\n'"$listing"
  local file
  for file in "${installed_files[@]:1}"; do
    grep -Eq "^-rw-r--r-- root/root .* \./usr/${file//./\\.}\$" <<<"$listing" ||
      fail "$file is not a plain file owned by root:"$'\n'"$listing"
  done
}

# The changelog's newest entry is the package's version.
check_changelog() {
  local logged_version package_version
  logged_version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
  package_version=$(dpkg-deb -f "$deb" Version)
  [ "$logged_version" = "$package_version" ] ||
    fail "packaging/changelog is at $logged_version, the package at $package_version"
}

# lintian: no error and no warning. Informational tags are shown; the one expected is
# binary-has-unneeded-section (.comment, the compiler's version string, which CPack's
# strip keeps).
check_lintian() {
  local output
  output=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || {
    echo "$output" >&2
    fail "lintian reports errors or warnings on $(basename "$deb")"
  }
  output=$(grep -v '^running with root privileges is not recommended!$' <<<"$output" || true)
  echo "lintian: ${output:-no tags}"
}

# hardening-check on the packaged program: PIE, stack protector, fortified functions,
# read-only relocations and immediate binding. The control-flow protection check is left
# out: Debian 12's start files carry no IBT/SHSTK note, so it fails for every program.
check_hardening() {
  local unpacked=$build/unpacked output
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  output=$(hardening-check --nocfprotection "$unpacked/usr/bin/rangestudy" 2>&1) || {
    echo "$output" >&2
    fail "hardening-check fails on usr/bin/rangestudy"
  }
  echo "$output"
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

ensure_packages "${build_packages[@]}" mandoc groff-base dpkg dpkg-dev file lintian devscripts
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
check_changelog
echo "== package: lintian"
check_lintian
echo "== package: hardening-check"
check_hardening
echo "package check: $(basename "$deb") is complete"
