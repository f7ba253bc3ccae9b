#!/usr/bin/env bash
# Builds the two .deb packages from a configured build folder into a temporary folder and checks
# them the way a distribution would: lintian finds no error and no warning, no build leftovers
# are shipped, and no dependency is named twice.
# Usage: scripts/check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d /tmp/doublane-package-XXXXXX)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
status=0
for deb in "$out"/doublane_*.deb "$out"/doublane-server_*.deb; do
  [ -f "$deb" ] || { echo "check_package: $(basename "$deb") was not made" >&2; exit 1; }
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -c "$deb" >"$out/contents"
  if grep -E 'CMakeFiles|\.cmake$|\.ninja' "$out/contents" >&2; then
    echo "check_package: $name ships build files (above)" >&2
    status=1
  fi
  twice=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)
  if [ -n "$twice" ]; then
    echo "check_package: $name depends twice on: $twice" >&2
    status=1
  fi
done
# The unit and its settings are in the server's package, the settings as a conffile.
server=$(ls "$out"/doublane-server_*.deb)
dpkg-deb -c "$server" >"$out/contents"
grep -q ' ./lib/systemd/system/doublane-server.service$' "$out/contents" ||
  { echo "check_package: the server's package has no systemd unit" >&2; status=1; }
dpkg-deb -e "$server" "$out/control"
grep -qx /etc/default/doublane-server "$out/control/conffiles" ||
  { echo "check_package: /etc/default/doublane-server is not a conffile" >&2; status=1; }
lintian --fail-on error,warning "$out"/*.deb || status=1
exit $status
