#!/usr/bin/env bash
# Checks the instructions the compiler made for the four access kernels: each block is
# one straight-line run of 32-bit loads and stores in the kernel's access order (index
# entries at the block offsets listed below, each followed by the access through it),
# with no branch, no stack access (spill) inside it, and no vector instruction, fence,
# locked instruction or prefetch anywhere in the kernel. In the 64-bit build every index
# entry is widened by sign extension: each index load of a block is movslq (movsxd).
# Usage: check_kernel_code.sh <objdump> <library or object holding the kernels> <32|64>
set -euo pipefail
objdump=$1
object=$2
bits=$3
listing=$("$objdump" -d --no-show-raw-insn "$object")
status=0
for kernel in KernelRd1 KernelRd2 KernelRw1 KernelRw2; do
  if ! result=$(awk -v kernel="$kernel" -v bits="$bits" '
    function expected(k,   s, m, o) {
      # Sequence of accesses of one block: I<offset> index load, L data load, S data store.
      s = ""
      if (k == "KernelRd1") {
        for (o = 2; o <= 508; o += 2) s = s " I" o " L"
        s = s " I0 L I510 L"
      } else if (k == "KernelRd2") {
        for (o = 2; o <= 252; o += 2) s = s " I" o " L"
        for (o = 258; o <= 508; o += 2) s = s " I" o " L"
        s = s " I0 L I510 L I256 L I254 L"
      } else {
        for (m = 0; m < 128; ++m) {
          o = (k == "KernelRw1") ? 4 * m : (4 * m + 256) % 512
          s = s " I" (o + 2) " L I" o " S"
        }
      }
      return substr(s, 2)
    }
    function hex(t,   v, i) {
      v = 0
      for (i = 1; i <= length(t); ++i) v = v * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1
      return v
    }
    function number(t) {
      if (t == "") return 0
      if (t ~ /^-0x/) return -hex(substr(t, 4))
      if (t ~ /^0x/) return hex(substr(t, 3))
      return t + 0
    }
    BEGIN { inside = 0; n = 0; bad = "" }
    $0 ~ "^[0-9a-f]+ <_?" kernel ">:$" { inside = 1; next }
    inside && /^$/ { inside = 0 }
    inside && /^ *[0-9a-f]+:\t/ {
      line = $0
      sub(/^ *[0-9a-f]+:\t/, "", line)
      if (line ~ /%[xyz]mm|%mm[0-7]|fence|lock|prefetch/) bad = bad " [" line "]"
      ins[++n] = line
    }
    END {
      if (n == 0) { print "kernel not found"; exit 1 }
      # The block pointer: the register that most accesses without an index use as base.
      for (i = 1; i <= n; ++i)
        if (match(ins[i], /\(%[a-z0-9]+\)/) && ins[i] !~ /^(lea|nop)/) uses[substr(ins[i], RSTART + 1, RLENGTH - 2)]++
      blockReg = ""; most = 0
      for (reg in uses) if (reg !~ /sp$|ip$/ && uses[reg] > most) { most = uses[reg]; blockReg = reg }
      shift = 0; seq = ""; first = 0; last = 0; count = 0
      for (i = 1; i <= n; ++i) {
        line = ins[i]
        split(line, parts, /[ \t]+/)
        op = parts[1]
        if (op ~ /^(lea|nop|data16|cs|xchg)/) continue
        if (line ~ ("^add +\\$0x800," blockReg "$")) { shift += 2048; continue }
        if (match(line, /(-?0x[0-9a-f]+|-?[0-9]+)?\(%[a-z0-9]+(,%[a-z0-9]+)?(,[1248])?\)/) == 0) continue
        mem = substr(line, RSTART, RLENGTH)
        rest = line; sub(/^[a-z0-9]+ +/, "", rest)
        disp = mem; sub(/\(.*/, "", disp)
        inner = mem; sub(/^[^(]*\(/, "", inner); sub(/\)$/, "", inner)
        nregs = split(inner, r, ",")
        base = r[1]
        if (base ~ /^%[er]?sp$/) { stack[i] = 1; continue }
        if (base ~ /^%[er]?ip$/) continue
        # The other operand of the access (register or immediate) gives its width.
        at0 = index(rest, mem)
        other = substr(rest, 1, at0 - 1) "@" substr(rest, at0 + length(mem)); gsub(/[ ]/, "", other)
        store = (other ~ /,@$/)
        reg = other; sub(/@/, "", reg); sub(/^,|,$/, "", reg)
        wide32 = (op ~ /^movslq$|^movsxd$/) || (reg ~ /^%(e[a-z][a-z]|r[0-9]+d)$/) || (op ~ /l$/ && reg ~ /^\$/)
        if (nregs == 3 && r[3] == "4") {
          tok = store ? "S" : "L"
        } else if (nregs == 1 && base == blockReg) {
          tok = "I" (number(disp) + shift) / 4
          if (store) tok = "W" tok
        } else {
          continue
        }
        ++count
        toks[count] = tok; at[count] = i; narrow[count] = !wide32
        zeroExtended[count] = (bits == 64 && tok ~ /^I/ && op !~ /^(movslq|movsxd)$/)
        seq = seq " " tok
      }
      seq = substr(seq, 2)
      # The block body is the one run of accesses that matches the expected sequence;
      # accesses outside it (globals through the same register) are not part of a block.
      want = expected(kernel)
      wanted = split(want, w, " ")
      found = 0
      for (p = 1; p + wanted - 1 <= count; ++p) {
        same = 1
        for (q = 1; q <= wanted; ++q) if (toks[p + q - 1] != w[q]) { same = 0; break }
        if (same) { ++found; start = p }
      }
      if (found != 1) {
        print "access sequence differs (" count " accesses, " found " matching blocks)"
        print "  got:  " substr(seq, 1, 400)
        print "  want: " substr(want, 1, 400)
        exit 1
      }
      first = at[start]; last = at[start + wanted - 1]
      for (q = start; q < start + wanted; ++q) {
        if (narrow[q]) bad = bad " [not 32-bit: " ins[at[q]] "]"
        if (zeroExtended[q]) bad = bad " [index not sign-extended: " ins[at[q]] "]"
      }
      for (i = first; i <= last; ++i) {
        if (i in stack) bad = bad " [stack access in block: " ins[i] "]"
        if (ins[i] ~ /^(j[a-z]+|call|ret|loop)/) bad = bad " [branch in block: " ins[i] "]"
      }
      if (bad != "") { print "forbidden:" bad; exit 1 }
      print wanted " accesses in order" (bits == 64 ? ", index entries sign-extended" : "")
    }' <<<"$listing"); then
    echo "FAIL $kernel: $result"
    status=1
  else
    echo "ok   $kernel: $result"
  fi
done
exit $status
