#!/usr/bin/env bash
# Static checks held at zero findings: prints each finding, and exits 1 if there is any.
#  - shellcheck over every shell script (*.sh, and files whose first line runs sh or bash),
#    at severity warning and above, following the files they source (.shellcheckrc);
#  - pyflakes over every Python file (*.py, and files whose first line runs python);
#  - clang-tidy, with .clang-tidy, over every C++ source of the linux64 build's compile
#    commands, leaving out the assembler sources, GoogleTest and the sources the build
#    generates (build/); it configures the linux64 preset first (seconds), so that those
#    commands name today's sources.
# Usage: bash scripts/lint.sh [-j N] [shellcheck|pyflakes|clang-tidy]...  (default: all)
# A deliberate finding is silenced where it stands, with its reason: a "shellcheck
# disable=SCnnnn  # why" comment above the line, or "// NOLINTNEXTLINE(check-name): why"
# above the line in C++.
# Exit status: 0 clean, 1 findings, 2 a tool is missing or cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=$(nproc)
checks=()
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=${2:-} && shift ;;
    -j*) jobs=${1#-j} ;;
    -h | --help)
      sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
      exit 0
      ;;
    *) checks+=("$1") ;;
  esac
  shift
done
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "lint: -j needs a number of jobs" >&2
  exit 2
fi
if [ ${#checks[@]} -eq 0 ]; then checks=(shellcheck pyflakes clang-tidy); fi

# The files of the project: those git knows, and new ones not ignored; outside a git
# checkout, every file outside build/.
project_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard | while IFS= read -r f; do
      if [ -f "$f" ]; then printf '%s\n' "$f"; fi
    done
  else
    find . -path ./build -prune -o -type f -print | sed 's|^\./||'
  fi
}

# files_of <suffix> <shebang pattern>: files with that suffix, or a first line like that.
files_of() {
  local suffix=$1 shebang=$2 f
  while IFS= read -r f; do
    if [[ $f == *"$suffix" ]] || head -n 1 -- "$f" 2>/dev/null | grep -qaE "^#!.*$shebang"; then
      printf '%s\n' "$f"
    fi
  done < <(project_files | sort)
}

need() {
  if ! command -v "$1" >/dev/null; then
    echo "lint: $1 not found (scripts/setup.sh installs it)" >&2
    exit 2
  fi
}

run_shellcheck() {
  need shellcheck
  local files out
  mapfile -t files < <(files_of .sh '(/|env )(ba)?sh( |$)')
  if [ ${#files[@]} -eq 0 ]; then
    echo "lint: shellcheck: no shell scripts found" >&2
    return 2
  fi
  local rc=0
  out=$(shellcheck --severity=warning --format=gcc -- "${files[@]}" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "lint: shellcheck: ${#files[@]} shell scripts clean"
    return 0
  fi
  printf '%s\n' "$out"
  if [ "$rc" -ne 1 ]; then
    echo "lint: shellcheck failed (exit $rc)" >&2
    return 2
  fi
  echo "lint: shellcheck: $(grep -c ': \(warning\|error\): ' <<<"$out") finding(s) in ${#files[@]} shell scripts" >&2
  return 1
}

run_pyflakes() {
  local pyflakes=pyflakes3
  if ! command -v pyflakes3 >/dev/null; then pyflakes=pyflakes; fi
  need "$pyflakes"
  local files out
  mapfile -t files < <(files_of .py 'python')
  if [ ${#files[@]} -eq 0 ]; then
    echo "lint: pyflakes: no Python files found" >&2
    return 2
  fi
  if out=$("$pyflakes" "${files[@]}" 2>&1); then
    echo "lint: pyflakes: ${#files[@]} Python files clean"
    return 0
  fi
  printf '%s\n' "$out"
  echo "lint: pyflakes: $(grep -c . <<<"$out") finding(s) in ${#files[@]} Python files" >&2
  return 1
}

run_clang_tidy() {
  need run-clang-tidy
  need clang-tidy
  local build=build/linux64 log rc=0
  log=$(mktemp)
  # Configured each time (seconds), so that the compile commands name today's sources.
  if ! cmake --preset linux64 >"$log" 2>&1; then
    cat "$log" >&2
    echo "lint: clang-tidy: configuring the linux64 preset failed" >&2
    rm -f "$log"
    return 2
  fi
  # Sources of this tree outside build/ (which holds GoogleTest when it is fetched, and
  # the generated page texts), C++ only: the assembler sources are not C++.
  local escaped
  escaped=$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$root")
  local pattern="^$escaped/(?!build/)(?!.*googletest)(?!.*\\.S\$)"
  # -Wno-error: the build's -Werror would turn clang's own compiler warnings (GCC-only
  # attributes, for one) into errors; the compilers the suite builds with judge those.
  # The memory bench's 512-term folds need a deeper bracket limit than clang's 256.
  run-clang-tidy -quiet -j "$jobs" -p "$build" -extra-arg=-Wno-error \
    -extra-arg=-fbracket-depth=1024 "$pattern" >"$log" 2>&1 || rc=$?
  # Its output without colours: one line per source it ran on, then that source's findings.
  sed -i 's/\x1b\[[0-9;]*m//g' "$log"
  local files findings
  files=$(grep -c '^clang-tidy' "$log" || true)
  # Each finding once (one in a header shows in every source including it), named
  # relative to the tree.
  findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$log" | sed "s|^$root/||" |
    sort -u || true)
  if [ "$files" -eq 0 ]; then
    cat "$log" >&2
    echo "lint: clang-tidy: no sources matched in $build/compile_commands.json" >&2
    rm -f "$log"
    return 2
  fi
  if [ -z "$findings" ] && [ "$rc" -ne 0 ]; then
    cat "$log" >&2
    echo "lint: clang-tidy failed (exit $rc) without a finding" >&2
    rm -f "$log"
    return 2
  fi
  rm -f "$log"
  if [ -z "$findings" ]; then
    echo "lint: clang-tidy: $files C++ sources clean"
    return 0
  fi
  printf '%s\n' "$findings"
  echo "lint: clang-tidy: $(grep -c . <<<"$findings") finding(s) in $files C++ sources" >&2
  return 1
}

status=0
for check in "${checks[@]}"; do
  rc=0
  case $check in
    shellcheck) run_shellcheck || rc=$? ;;
    pyflakes) run_pyflakes || rc=$? ;;
    clang-tidy) run_clang_tidy || rc=$? ;;
    *)
      echo "lint: unknown check '$check' (shellcheck, pyflakes, clang-tidy)" >&2
      exit 2
      ;;
  esac
  if [ "$rc" -gt "$status" ]; then status=$rc; fi
done
exit $status
