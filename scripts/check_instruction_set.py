#!/usr/bin/env python3
"""Disassembles a 32-bit program and checks that it runs on a processor with x87 but
without MMX, SSE or SSE2 up to the point where it has looked for them: every SSE
instruction stands in a function that runs only after the program found HasSSE, every
SSE2 instruction in one that runs only after it found HasSSE2, and no function holds an
MMX instruction or one of a later extension (SSE3 and up, AVX).

usage: check_instruction_set.py <objdump> <program> [--sse NAME...] [--sse2 NAME...]

NAME is a function's name without namespace, parameters or clone suffix ("PassN1",
"SseAddKernelA"). Every listed name must exist in the program, so that the list cannot
go stale without the check saying so.

Runtime libraries. Code the program carries is checked like the program's own, with no
exemption: the Windows programs link the mingw-w64 runtime, libstdc++, libgcc and
winpthreads statically, so all of their code is in the executable and is checked here;
the Linux programs carry only the start-up files and the libgcc helpers they use. None of
these chooses instructions at run time on this toolchain, and none holds SSE today. Code
that a dynamic library selects at run time (glibc's memcpy and string functions behind
their ifunc resolvers, libstdc++.so, libm) is not in the program and cannot be checked
here; those libraries are built for the system's own i686 baseline and take their SSE
variants only after their own CPUID test. Should a static runtime function ever hold such
instructions, the check names it; it may then be listed beside the program's own gated
functions only when it, too, runs them after its own CPUID test.
"""
import re
import subprocess
import sys

import listing

# Instructions of the first SSE extension on XMM registers (AT&T mnemonics, as objdump
# prints them), with the SSE instructions that need no XMM register.
SSE_XMM = set("""
    movss movaps movups movlps movhps movhlps movlhps movmskps movntps
    addss addps subss subps mulss mulps divss divps sqrtss sqrtps rsqrtss rsqrtps rcpss rcpps
    maxss maxps minss minps cmpss cmpps comiss ucomiss andps andnps orps xorps shufps
    unpcklps unpckhps cvtsi2ss cvtsi2ssl cvtss2si cvttss2si cvtpi2ps cvtps2pi cvttps2pi
    ldmxcsr stmxcsr sfence prefetchnta prefetcht0 prefetcht1 prefetcht2
""".split()) | {"cmp%s%s" % (p, s) for p in ("eq", "lt", "le", "unord", "neq", "nlt", "nle", "ord")
                for s in ("ss", "ps")}
# The integer instructions that the first SSE extension added on MMX registers.
SSE_MMX = set("""
    pavgb pavgw pextrw pinsrw pmaxsw pmaxub pminsw pminub pmovmskb pmulhuw psadbw pshufw
    maskmovq movntq
""".split())
# SSE2 instructions on MMX registers or on none.
SSE2_OTHER = set("paddq psubq pmuludq lfence mfence clflush movnti".split())
# Later extensions that no program of the suite checks for: SSE3, SSSE3, SSE4, and the
# scalar instructions beyond the i686 that a compiler could pick with a newer -march.
LATER = set("""
    fisttp fisttps fisttpl fisttpll addsubps addsubpd haddps haddpd hsubps hsubpd movddup
    movshdup movsldup lddqu monitor mwait pshufb palignr pabsb pabsw pabsd phaddw phaddd
    phaddsw phsubw phsubd phsubsw pmaddubsw pmulhrsw psignb psignw psignd ptest pinsrb
    pinsrd pextrb pextrd pmovsxbw pmovsxbd pmovsxbq pmovsxwd pmovsxwq pmovsxdq pmovzxbw
    pmovzxbd pmovzxbq pmovzxwd pmovzxwq pmovzxdq blendps blendpd blendvps blendvpd pblendw
    pblendvb roundss roundsd roundps roundpd dpps dppd insertps extractps pmulld pminsb
    pminsd pminuw pminud pmaxsb pmaxsd pmaxuw pmaxud pcmpeqq pcmpgtq packusdw mpsadbw
    phminposuw movntdqa pcmpestri pcmpestrm pcmpistri pcmpistrm popcnt lzcnt movbe crc32
""".split())

# Levels a function may hold: a gated SSE function SSE, a gated SSE2 function both.
ALLOWED = {"sse": {"SSE"}, "sse2": {"SSE", "SSE2"}}


def level(mnemonic, operands):
    """The extension an instruction needs beyond the i686 with x87, or None."""
    if re.search(r"%[yz]mm", operands) or (mnemonic.startswith("v") and "%xmm" in operands):
        return "AVX"
    if mnemonic in LATER:
        return "later than SSE2"
    if mnemonic in SSE_XMM:
        return "SSE"
    if mnemonic in SSE2_OTHER:
        return "SSE2"
    if "%xmm" in operands:
        return "SSE2"
    if mnemonic in ("emms", "femms"):
        return "MMX"
    if re.search(r"%mm[0-7]", operands):
        return "SSE" if mnemonic in SSE_MMX else "MMX"
    return None


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    objdump, program = argv[1], argv[2]
    gated, kind = {}, None
    for arg in argv[3:]:
        if arg in ("--sse", "--sse2"):
            kind = arg[2:]
        elif kind is None:
            sys.stderr.write("function name %s before --sse or --sse2\n" % arg)
            return 2
        else:
            gated[arg] = kind
    try:
        functions = listing.disassemble(objdump, program)
    except (OSError, subprocess.CalledProcessError) as e:
        print("FAIL cannot disassemble %s: %s" % (program, e))
        return 1

    failures, seen, used = [], set(), {}
    for name, function in functions.items():
        symbol = function.symbol
        seen.add(name)
        allowed = ALLOWED.get(gated.get(name), set())
        found = {}
        for instruction in function.instructions:
            lv = level(instruction.mnemonic, instruction.operands)
            if lv:
                found.setdefault(lv, []).append(instruction.text)
        for lv, examples in sorted(found.items()):
            if lv in allowed:
                used[name] = used.get(name, 0) + len(examples)
                continue
            gate = {"sse": "runs after HasSSE only", "sse2": "runs after HasSSE2 only"}.get(
                gated.get(name), "is not gated")
            failures.append("%s: %d %s instruction(s) in a function that %s, e.g. %s"
                            % (symbol, len(examples), lv, gate, "; ".join(examples[:4])))
    for name in sorted(set(gated) - seen):
        failures.append("%s: listed as gated but not in the program" % name)

    for f in failures:
        print("FAIL " + f)
    if failures:
        return 1
    print("ok   %s: %d gated functions hold %d SSE/SSE2 instructions; no other function holds any"
          % (program, len(used), sum(used.values())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
