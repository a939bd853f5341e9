#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not laid out as .clang-format says, and
# names each such file. `scripts/check_format.sh --fix` rewrites them in place instead.
# Assembler sources (.S) and the headers they include are not C++ and are left alone;
# inline assembler inside C++ files sits between "clang-format off" and "clang-format on"
# comments.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check_format: $format not found (scripts/setup.sh installs it)" >&2
  exit 2
fi

mapfile -t assembler < <(git ls-files -- '*.S' | xargs sed -n 's/^#include "\(.*\)"/\1/p' | sort -u)
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.hpp' '*.cc' | grep -vxF -f <(printf '%s\n' "${assembler[@]}" ""))
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} file(s) not formatted (scripts/check_format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
