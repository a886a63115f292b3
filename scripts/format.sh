#!/usr/bin/env bash
# Formats every tracked C++ source and header in place with the layout of
# .clang-format. With --check nothing is changed: the files whose layout
# differs are named and the script fails (scripts/test.sh runs it so).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# scripts/install-deps.sh installs it; another version lays some lines out
# differently, so the check names the one it used.
clang_format=clang-format
if ! command -v "$clang_format" >/dev/null; then
  echo "scripts/format.sh: $clang_format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')

if ! $check; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
if "$clang_format" --dry-run -Werror --ferror-limit=1 --style=file "${files[@]}" 2>"$report"; then
  exit 0
fi
mapfile -t differing < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [ ${#differing[@]} -eq 0 ]; then
  # clang-format itself failed (an unreadable file, a broken .clang-format).
  cat "$report" >&2
  exit 1
fi
{
  echo "These files are not laid out as .clang-format says ($("$clang_format" --version)):"
  printf '  %s\n' "${differing[@]}"
  echo "Format them with scripts/format.sh (it rewrites every tracked *.cpp and *.h in place)."
} >&2
exit 1
