#!/usr/bin/env bash
# Runs the priority test of the platform tests at process nice values 0, 10 and 19, as
# root, as the ordinary user nobody with RLIMIT_NICE values that let a thread come back
# to nice 0, to nice 5 or to nothing above where it stands, and as root without
# CAP_SYS_NICE, and tells each run how far it may raise a thread: "to-normal",
# "to-below-normal" or "nothing". Prints the levels the thread went through in each run,
# and checks that a run at nice 19 (where below normal is normal) says so once on
# standard error and the others do not.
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
# The base nice value of the test's own process, whatever the caller runs at.
base=$(nice)

status=0
run() {  # run <process nice> <how far it raises> <description> <command prefix...>
  local level=$1 expect=$2 what=$3
  shift 3
  local out said
  if out=$(cd "$work" && "$@" nice -n $((level - base)) env SUITE_PRIORITY_RAISES="$expect" "$copy" \
             --gtest_filter='Priorities.*' --gtest_brief=1 2>&1) &&
     ! grep -q 'SKIPPED' <<<"$out"; then
    said=$(grep -c 'cannot be told apart' <<<"$out")
    # The level the process really ran at (an ordinary user cannot go below the caller's).
    actual=$(sed -n 's/^process at nice \([0-9-]*\),.*/\1/p' <<<"$out")
    if [ "$actual" = 19 ] && [ "$said" != 1 ] || [ "$actual" != 19 ] && [ "$said" != 0 ]; then
      echo "FAIL nice $actual, $what: said $said times that the levels cannot be told apart"
      echo "$out"
      status=1
    else
      printf 'ok   nice %-2s %-46s %-16s %s\n' "$actual" "$what" "$expect" "$(sed -n 's/^process at nice .*, thread levels: //p' <<<"$out")"
    fi
  else
    echo "FAIL nice $level, $what (expected: $expect)"
    echo "$out"
    status=1
  fi
}
has_setpriv=0
command -v setpriv >/dev/null && has_setpriv=1
# Raising the limit needs CAP_SYS_RESOURCE, which a container may withhold even from root.
limits=0
prlimit --nice=20:20 true 2>/dev/null && limits=1
for level in 0 10 19; do
  run "$level" to-normal "root" prlimit --nice=0:0
  run "$level" nothing "nobody, RLIMIT_NICE 0" prlimit --nice=0:0 runuser -u nobody --
  if [ $has_setpriv = 1 ]; then
    run "$level" nothing "root without CAP_SYS_NICE" prlimit --nice=0:0 setpriv --bounding-set -sys_nice
  fi
  if [ $limits = 1 ]; then
    # RLIMIT_NICE 15 lets a thread come back up to nice 5: below normal at nice 0, but
    # all the way to normal at 10 and 19.
    if [ "$level" = 0 ]; then fifteen=to-below-normal; else fifteen=to-normal; fi
    run "$level" $fifteen "nobody, RLIMIT_NICE 15 (back to nice 5 only)" prlimit --nice=15:15 runuser -u nobody --
    run "$level" to-normal "nobody, RLIMIT_NICE 20" prlimit --nice=20:20 runuser -u nobody --
  fi
done
[ $has_setpriv = 1 ] || echo "skipped: root without CAP_SYS_NICE (no setpriv)"
[ $limits = 1 ] || echo "skipped: RLIMIT_NICE cannot be raised here (no CAP_SYS_RESOURCE)"
exit $status
