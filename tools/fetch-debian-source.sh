#!/usr/bin/env bash
# Fetches Debian's source package PACKAGE for the suite the machine runs and
# unpacks it, with Debian's patches, into WORK/source. The source comes
# through an apt configuration of this script's own in WORK/apt, with a
# deb-src line for the machine's mirror and suite, so the machine's sources
# stay as they are. The cross builds of tools/build-*-mingw.sh use it.
#   tools/fetch-debian-source.sh PACKAGE WORK
set -euo pipefail
package=$1
work=$2
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

# The machine's Debian mirror and suite, so the source matches its packages.
. /etc/os-release
mirror=$(grep -hoE '^(URIs:|deb) +(\[[^]]*\] +)?https?://[^ ]+/debian/?( |$)' \
           /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
         grep -oE 'https?://[^ ]+' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $VERSION_CODENAME main" \
  >"$work/apt/sources.list"
apt_options=(-q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
             -o Debug::NoLocking=1 -o APT::Sandbox::User=root)

echo "$package: fetching Debian's source ($VERSION_CODENAME)"
apt-get "${apt_options[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "$package" >>apt.log 2>&1) ||
  { cat "$work/apt.log" >&2; exit 1; }
(cd "$work" && dpkg-source -x ./"${package}"_*.dsc source >>apt.log 2>&1) ||
  { cat "$work/apt.log" >&2; exit 1; }
