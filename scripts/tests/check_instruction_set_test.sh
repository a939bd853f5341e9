#!/usr/bin/env bash
# The instruction-set check on a fixture of known instructions: each case gates some of
# the fixture's functions and names the functions the check must reject.
# Usage: check_instruction_set_test.sh <python> <objdump> <assembler>
set -u
python=$1
objdump=$2
as=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$as" --32 -o "$work/fixture.o" "$here/instruction_set_fixture.s" || exit 1

# gates | functions that must fail (blank: the check passes)
cases=(
  "--sse sse_only --sse2 sse2_int sse2_fence|mmx_only mmx_ext sse3_x87 avx"
  "--sse sse_only mmx_ext sse2_int sse2_fence --sse2|sse2_int sse2_fence mmx_only sse3_x87 avx"
  "--sse2 sse_only sse2_int sse2_fence mmx_ext mmx_only sse3_x87 avx|mmx_only sse3_x87 avx"
  "--sse x87_only|sse_only sse2_int sse2_fence mmx_only mmx_ext sse3_x87 avx"
  "--sse2 missing_function|missing_function sse_only sse2_int sse2_fence mmx_only mmx_ext sse3_x87 avx"
)
status=0
for c in "${cases[@]}"; do
  gates=${c%%|*}
  want=$(tr ' ' '\n' <<<"${c#*|}" | grep . | sort)
  # shellcheck disable=SC2086
  out=$("$python" "$here/../check_instruction_set.py" "$objdump" "$work/fixture.o" $gates)
  rc=$?
  got=$(sed -n 's/^FAIL \([a-z0-9_]*\).*/\1/p' <<<"$out" | sort -u)
  expect_rc=1
  [ -z "$want" ] && expect_rc=0
  if [ "$got" != "$want" ] || [ $rc -ne $expect_rc ]; then
    echo "FAIL gates '$gates': rejected [$(echo $got)], expected [$(echo $want)] (exit $rc)"
    echo "$out"
    status=1
  fi
done
# An SSE2 instruction in an SSE function is named with its level.
out=$("$python" "$here/../check_instruction_set.py" "$objdump" "$work/fixture.o" --sse sse2_int)
grep -qF 'FAIL sse2_int: 4 SSE2 instruction(s) in a function that runs after HasSSE only' <<<"$out" ||
  { echo "FAIL message: $out"; status=1; }
[ $status -eq 0 ] && echo "instruction-set check rejects what it must"
exit $status
