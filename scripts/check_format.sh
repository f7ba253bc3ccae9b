#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted with the repository's .clang-format, and
# names every such file. Fix a file with: clang-format-14 -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "check_format: $format is not installed" >&2; exit 1; }
mapfile -t files < <(
  { find src tests tools server -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null
    find . -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \); } | sed 's|^\./||' | sort)
bad=()
for f in "${files[@]}"; do
  "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} file(s) not formatted with .clang-format (fix: $format -i FILE):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
