#!/usr/bin/env bash
# Disassembles the built kernel library and checks that each pass kept its arithmetic:
# scalar SSE single precision for N1, N2 and N6 (no x87, every operation present),
# x87 instructions for N5 and N8 in the 32-bit build, the single-precision library
# functions and the SSE square root in the 64-bit build.
# Usage: kernel_code.sh <bits> <objdump> <kernel library>
set -u
bits=$1
objdump=$2
library=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
listing=$("$objdump" -dr -C --no-show-raw-insn "$library") || { echo "cannot disassemble $library"; exit 1; }

body() {  # the disassembly of one function, up to the blank line after it
  awk -v name="<$1(" 'index($0, name) && /:$/ { on = 1; next } on && /^$/ { exit } on' <<<"$listing"
}
count() {  # occurrences of an instruction mnemonic in a body
  grep -cE "[[:space:]]$1([[:space:]]|$)" <<<"$2"
}
x87='[[:space:]]f(ld|st|add|sub|mul|div|sin|cos|patan|yl2x|sqrt|ld1|ldz)[a-z0-9]*[[:space:]]'

check_sse() {  # function, least mulss+divss, least addss+subss
  local b
  b=$(body "$1")
  [ -n "$b" ] || { fail "$1 not found"; return; }
  local mul add sub
  mul=$(($(count mulss "$b") + $(count divss "$b")))
  add=$(count addss "$b")
  sub=$(count subss "$b")
  [ "$mul" -ge "$2" ] || fail "$1: $mul mulss/divss, expected at least $2"
  [ $((add + sub)) -ge "$3" ] || fail "$1: $((add + sub)) addss/subss, expected at least $3"
  grep -qE "$x87" <<<"$b" && fail "$1 uses x87 instructions"
  grep -qE '[[:space:]]j[a-z]+[[:space:]]' <<<"$b" || fail "$1 has no loop"
}

# N1 and N2: four multiplications (or divisions) and twelve additions per iteration;
# N6 three of each kind.
check_sse PassN1 4 12
check_sse PassN2 4 12
check_sse PassN6 3 3

n5=$(body PassN5)
n8=$(body PassN8)
[ -n "$n5" ] && [ -n "$n8" ] || fail "PassN5 or PassN8 not found"
if [ "$bits" = 32 ]; then
  for op in fsin fcos fpatan; do
    [ "$(count $op "$n5")" -ge 1 ] || fail "PassN5 has no $op"
  done
  for op in fyl2x f2xm1 fscale fsqrt; do
    [ "$(count $op "$n8")" -ge 1 ] || fail "PassN8 has no $op"
  done
  [ "$(count fsin "$n5")" -ge 2 ] && [ "$(count fcos "$n5")" -ge 6 ] ||
    fail "PassN5: expected 2 fsin and 6 fcos per iteration"
  grep -qE 'call.*(sin|cos|atan|exp|log|sqrt)' <<<"$n5$n8" && fail "32-bit N5/N8 call a math library"
  grep -qE 'xmm' <<<"$(grep -E 'sqrt|mul|div' <<<"$n8" | grep -v divss)" &&
    fail "PassN8 computes on SSE registers"
else
  grep -qE '(sinf|sincosf)' <<<"$n5" || fail "PassN5 does not call sinf"
  grep -qE 'cosf' <<<"$n5" || fail "PassN5 does not call cosf"
  grep -qE '[[:space:]<]atan' <<<"$n5" || fail "PassN5 does not call atan"
  grep -qE 'logf' <<<"$n8" || fail "PassN8 does not call logf"
  grep -qE 'expf|[[:space:]]exp$|exp-0x4' <<<"$n8" || fail "PassN8 does not call exp"
  [ "$(count sqrtss "$n8")" -ge 1 ] || fail "PassN8 has no sqrtss"
  grep -qE "$x87" <<<"$n5$n8" && fail "64-bit N5/N8 use x87 instructions"
fi

if [ $failures -ne 0 ]; then
  for f in PassN1 PassN2 PassN5 PassN6 PassN8; do echo "--- $f"; body $f; done
  exit 1
fi
echo "kernel code checked ($bits-bit)"
