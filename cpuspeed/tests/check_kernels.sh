#!/usr/bin/env bash
# Disassembles built kernels and checks that each kernel's loop is exactly the listed
# instruction sequence (nothing else between the loop label and the branch back), that
# the loop counter starts at 100,000, and that each kernel has one loop only.
# Usage: check_kernels.sh <objdump> <object, library or program> <32|64>
set -euo pipefail
objdump_tool=$1
file=$2
bits=$3

repeat() {  # repeat <count> <lines...>
  local n=$1; shift
  for ((i = 0; i < n; i++)); do printf '%s\n' "$@"; done
}
integer_loop=$( { repeat 4 'add $0x1,%eax' 'add $0x1,%ebx' 'add $0x1,%ecx' 'add $0x1,%edx'
  printf '%s\n' 'add $0x1,%eax' 'add $0x1,%ebx' 'add $0x1,%ecx' 'add $0x3,%edx' 'dec %edi' 'jne LOOP'; } )
x87_loop=$( { repeat 5 'fadd %st,%st(1)' 'fadd %st,%st(2)' 'fadd %st,%st(3)' 'fadd %st,%st(4)'
  printf '%s\n' 'dec %edi' 'jne LOOP'; } )
sse_loop=$( { repeat 5 'addps %xmm0,%xmm1' 'addps %xmm2,%xmm3' 'addps %xmm4,%xmm5' 'addps %xmm6,%xmm7'
  printf '%s\n' 'dec %edi' 'jne LOOP'; } )

kernels=(IntegerAddKernelA IntegerAddKernelB SseAddKernelA SseAddKernelB)
if [ "$bits" = 32 ]; then kernels+=(X87AddKernelA X87AddKernelB); fi

listing=$("$objdump_tool" -d --no-show-raw-insn "$file")

# The instructions of one function, one per line as "address<TAB>instruction", with
# blanks collapsed and symbolic branch targets dropped.
function_body() {
  awk -v name="$1" '
    /^[0-9a-f]+ <[^>]+>:$/ {
      sym = $2; gsub(/[<>:]/, "", sym); sub(/^_/, "", sym)
      inside = (sym == name); next
    }
    inside && /^ *[0-9a-f]+:\t/ {
      addr = $1; sub(/:$/, "", addr)
      line = $0; sub(/^ *[0-9a-f]+:\t/, "", line)
      sub(/ *<[^>]*>$/, "", line); sub(/ *#.*$/, "", line)
      gsub(/[ \t]+/, " ", line); sub(/ $/, "", line)
      print addr "\t" line
    }
    inside && /^$/ { inside = 0 }
  ' <<<"$listing"
}

# Hexadecimal text to a number (portable awk has no strtonum).
hexfn='function hex(s,   i, n) { n = 0; s = tolower(s)
  for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
  return n }'

status=0
fail() { echo "FAIL $1: $2" >&2; status=1; }
for kernel in "${kernels[@]}"; do
  body=$(function_body "$kernel")
  if [ -z "$body" ]; then fail "$kernel" "not found in $file"; continue; fi
  case $kernel in
    Integer*) expected=$integer_loop ;;
    X87*) expected=$x87_loop ;;
    Sse*) expected=$sse_loop ;;
  esac
  # Backward conditional branches: their target addresses lie before them.
  loops=$(awk -F'\t' "$hexfn"'
    $2 ~ /^j[a-z]+ [0-9a-f]+$/ {
      split($2, p, " "); if (hex(p[2]) < hex($1)) print p[2] " " $1 }' <<<"$body")
  if [ "$(grep -c . <<<"$loops")" != 1 ]; then
    fail "$kernel" "expected one loop, found: ${loops:-none}"
    continue
  fi
  read -r start end <<<"$loops"
  actual=$(awk -F'\t' -v s="$start" -v e="$end" "$hexfn"'
      { a = hex($1) }
      a >= hex(s) && a <= hex(e) {
        line = $2; if (a == hex(e)) sub(/ [0-9a-f]+$/, " LOOP", line); print line }' <<<"$body")
  if [ "$actual" != "$expected" ]; then
    fail "$kernel" "loop body differs:"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi
  # The last instruction before the loop loads the counter; the alignment padding in
  # between (no-operation forms, or a jump over long padding to the loop) is skipped.
  before=$(awk -F'\t' -v s="$start" "$hexfn"'
      hex($1) < hex(s) && $2 !~ /^(nop|xchg %ax,%ax|data16|lea 0x0\(%[er]si|jmp )/ { last = $2 }
      hex($1) < hex(s) && $2 ~ /^jmp / && $2 != "jmp " s { last = $2 }
      END { print last }' <<<"$body")
  if [ "$before" != 'mov $0x186a0,%edi' ]; then
    fail "$kernel" "loop counter not loaded with 100000 before the loop (found: $before)"
  fi
done
[ $status = 0 ] && echo "${#kernels[@]} kernels checked in $(basename "$file")"
exit $status
