#!/usr/bin/env bash
# Whether a console program owns its console alone, for each way it can be started under
# Wine: on a console of its own (as Explorer starts it) it is alone; from a command prompt
# and with its input redirected it is not. (Started by Wine straight from a Linux
# terminal it depends on Wine's launcher: 64-bit programs share the console with it,
# 32-bit ones do not; nothing to test on Windows' behalf.)
#   console_test.sh <wine-run.sh> <console_probe.exe>
set -euo pipefail
wine_run=$1
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0

# expect <case> <answer>: the answer the probe wrote for that case.
expect() {
  local answer
  answer=nothing
  [ -f "$1.txt" ] && answer=$(tr -d '\r' <"$1.txt")
  if [ "$answer" = "$2" ]; then
    echo "$1: $answer"
  else
    echo "FAIL: $1: $answer, expected $2" >&2
    failed=1
  fi
}

"$wine_run" "$probe" redirected.txt </dev/null >/dev/null 2>&1 || true
expect redirected shared
# A prompt with a console needs a terminal.
script -qc "'$wine_run' cmd /c '$probe' prompt.txt" /dev/null </dev/null >/dev/null 2>&1 || true
expect prompt shared
# A program started this way runs in its own folder: name the file in full.
timeout 60 "$wine_run" start /wait /unix "$probe" "Z:${work//\//\\}\\own.txt" </dev/null >/dev/null 2>&1 || true
expect own alone
exit $failed
