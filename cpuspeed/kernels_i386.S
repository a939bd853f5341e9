/* Register-add kernels, 32-bit (cdecl i386, Linux ELF and Win32 PE).
   Each kernel takes no arguments, finds its variables in its copy's fixed storage,
   preserves every general register it uses and leaves the x87 stack as it found it.
   Loop bodies hold the adds, the counter decrement and the branch, nothing else. */
#include "cpuspeed/kernels_abi.h"
#include "cpuspeed/kernels_loops.inc"


/* The address of a variable (a symbol as SYM gives it) into reg, position-independent on Linux (the programs
   are PIE executables), absolute in Win32 images (which carry base relocations). */
#if defined(__ELF__)
#define ADDRESS_OF(var, reg) \
  call 9f;                   \
  9: popl reg;               \
  leal (var - 9b)(reg), reg
#else
#define ADDRESS_OF(var, reg) movl $var, reg
#endif

/* Integer kernel: four chains of five add-immediates per iteration. */
.macro INTEGER_KERNEL name, start, result
BEGIN_FUNCTION(\name)
  pushl %eax
  pushl %ebx
  pushl %ecx
  pushl %edx
  pushl %edi
  pushl %esi
  ADDRESS_OF(\start, %esi)
  movl (%esi), %eax
  movl (%esi), %ebx
  movl (%esi), %ecx
  movl (%esi), %edx
  INTEGER_LOOP
  ADDRESS_OF(\result, %esi)
  movl %eax, (%esi)
  popl %esi
  popl %edi
  popl %edx
  popl %ecx
  popl %ebx
  popl %eax
  ret
END_FUNCTION(\name)
.endm

/* x87 kernel: ST(0) = 1.0 added into ST(1) to ST(4), five times per iteration. */
.macro X87_KERNEL name, accumulators
BEGIN_FUNCTION(\name)
  pushl %eax
  pushl %edi
  ADDRESS_OF(\accumulators, %eax)
  flds (%eax)
  flds 4(%eax)
  flds 8(%eax)
  flds 12(%eax)
  fld1
  movl $ITERATIONS, %edi
  .p2align 5
1:
  .rept 5
  fadd %st(0), %st(1)
  fadd %st(0), %st(2)
  fadd %st(0), %st(3)
  fadd %st(0), %st(4)
  .endr
  decl %edi
  jnz 1b
  /* Pop the constant (into the first variable, overwritten at once), then the four
     sums, the one loaded last into the variable loaded first. */
  fstps (%eax)
  fstps (%eax)
  fstps 4(%eax)
  fstps 8(%eax)
  fstps 12(%eax)
  popl %edi
  popl %eax
  ret
END_FUNCTION(\name)
.endm

/* SSE kernel: four chains of five ADDPS per iteration on the copy's block
   (accumulator vector at offset 0, addend vector at offset 16). */
.macro SSE_KERNEL name, block
BEGIN_FUNCTION(\name)
  pushl %eax
  pushl %edi
  ADDRESS_OF(\block, %eax)
  movl (%eax), %eax
  SSE_LOOP %eax
  popl %edi
  popl %eax
  ret
END_FUNCTION(\name)
.endm

INTEGER_KERNEL SYM(IntegerAddKernelA), SYM(IntegerStartA), SYM(IntegerResultA)
INTEGER_KERNEL SYM(IntegerAddKernelB), SYM(IntegerStartB), SYM(IntegerResultB)
X87_KERNEL SYM(X87AddKernelA), SYM(X87AccumulatorsA)
X87_KERNEL SYM(X87AddKernelB), SYM(X87AccumulatorsB)
SSE_KERNEL SYM(SseAddKernelA), SYM(SseBlockA)
SSE_KERNEL SYM(SseAddKernelB), SYM(SseBlockB)

/* Fixed storage of the copies. */
BEGIN_DATA(SYM(IntegerStartA))
  .long 1
BEGIN_DATA(SYM(IntegerResultA))
  .long 0
BEGIN_DATA(SYM(IntegerStartB))
  .long 1
BEGIN_DATA(SYM(IntegerResultB))
  .long 0
BEGIN_DATA(SYM(X87AccumulatorsA))
  .float 1.0, 1.0, 1.0, 1.0
BEGIN_DATA(SYM(X87AccumulatorsB))
  .float 1.0, 1.0, 1.0, 1.0
BEGIN_DATA(SYM(SseBlockA))
  .long 0
BEGIN_DATA(SYM(SseBlockB))
  .long 0

NOTE_NO_EXEC_STACK
