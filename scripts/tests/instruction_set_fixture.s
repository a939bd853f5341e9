# Functions of known instruction sets for the test of check_instruction_set.py.
        .text
        .globl x87_only, sse_only, sse2_int, sse2_fence, mmx_only, mmx_ext, sse3_x87, avx
x87_only:                       # the i686 with x87: always allowed
        fld1
        faddp %st, %st(1)
        fcomip %st(1), %st
        cmovne %eax, %ebx
        rep bsf %eax, %ecx
        ret
sse_only:                       # the first SSE extension only
        movss (%eax), %xmm0
        addss %xmm1, %xmm0
        xorps %xmm2, %xmm2
        cvtsi2ss %eax, %xmm1
        cmpltss %xmm1, %xmm0
        movaps %xmm0, (%eax)
        ret
sse2_int:                       # what -msse2 makes of float moves: SSE2
        movd %eax, %xmm0
        punpckldq %xmm1, %xmm0
        movq %xmm0, 8(%esp)
        pxor %xmm1, %xmm1
        ret
sse2_fence:                     # SSE2 without an XMM register
        mfence
        ret
mmx_only:                       # MMX: no program checks for it
        movq (%eax), %mm0
        paddb %mm1, %mm0
        emms
        ret
mmx_ext:                        # SSE's integer instructions on MMX registers
        pshufw $0, %mm0, %mm1
        ret
sse3_x87:                       # an SSE3 x87 store
        fisttpl (%eax)
        ret
avx:
        vaddps %ymm0, %ymm1, %ymm2
        ret
.gcc_except_table:              # exception-table bytes among the code, as in a Windows
        .byte 0x66, 0xdb, 0x09  # program: they decode as fisttpl but are data
