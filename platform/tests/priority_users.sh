#!/usr/bin/env bash
# Runs the priority test of the platform tests as root, as the ordinary user nobody with
# RLIMIT_NICE values that let a thread come back to nice 0, to nice 5 or to nothing above
# where it stands, and as root without CAP_SYS_NICE, and tells each run how far it may
# raise a thread: "to-normal", "to-below-normal" or "nothing".
# Needs root (to change identity); skipped (exit 77) where that cannot be had.
# Usage: priority_users.sh <platform test program>
set -u
program=$1
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "not root: cannot run the test as another user"
command -v runuser >/dev/null || skip "no runuser"
command -v prlimit >/dev/null || skip "no prlimit"
id nobody >/dev/null 2>&1 || skip "no user nobody"

# The build tree need not be readable by nobody: run a copy from a fresh directory.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/" && chmod 755 "$work/$(basename "$program")"
copy=$work/$(basename "$program")

status=0
run() {  # run <how far it raises> <description> <command prefix...>
  local expect=$1 what=$2
  shift 2
  if out=$(cd "$work" && "$@" env SUITE_PRIORITY_RAISES="$expect" "$copy" \
             --gtest_filter='Priorities.*' --gtest_brief=1 2>&1) &&
     ! grep -q 'SKIPPED' <<<"$out"; then
    echo "ok   $what: $expect"
  else
    echo "FAIL $what (expected: $expect)"
    echo "$out"
    status=1
  fi
}
run to-normal "root" prlimit --nice=0:0
run nothing "nobody, RLIMIT_NICE 0" prlimit --nice=0:0 runuser -u nobody --
if command -v setpriv >/dev/null; then
  run nothing "root without CAP_SYS_NICE" prlimit --nice=0:0 setpriv --bounding-set -sys_nice
fi
# Raising the limit needs CAP_SYS_RESOURCE, which a container may withhold even from root.
if prlimit --nice=20:20 true 2>/dev/null; then
  run to-below-normal "nobody, RLIMIT_NICE 15 (back to nice 5 only)" prlimit --nice=15:15 runuser -u nobody --
  run to-normal "nobody, RLIMIT_NICE 20" prlimit --nice=20:20 runuser -u nobody --
else
  echo "skipped: RLIMIT_NICE cannot be raised here (no CAP_SYS_RESOURCE)"
fi
exit $status
