/* Register-add kernels, 64-bit (System V x86-64 and Win64).
   Each kernel takes no arguments, finds its variables in its copy's fixed storage
   (RIP-relative), preserves every general register it uses, and the SSE kernel keeps
   XMM6 and XMM7 (callee-saved under Win64) in its copy's save block during the call.
   Loop bodies hold the adds, the counter decrement and the branch, nothing else. */
#include "cpuspeed/kernels_abi.h"
#include "cpuspeed/kernels_loops.inc"


/* Integer kernel: four chains of five add-immediates per iteration. */
.macro INTEGER_KERNEL name, start, result
BEGIN_FUNCTION(\name)
  pushq %rax
  UNWIND_PUSH(%rax)
  pushq %rbx
  UNWIND_PUSH(%rbx)
  pushq %rcx
  UNWIND_PUSH(%rcx)
  pushq %rdx
  UNWIND_PUSH(%rdx)
  pushq %rdi
  UNWIND_PUSH(%rdi)
  UNWIND_END_PROLOGUE
  movl \start(%rip), %eax
  movl \start(%rip), %ebx
  movl \start(%rip), %ecx
  movl \start(%rip), %edx
  INTEGER_LOOP
  movl %eax, \result(%rip)
  popq %rdi
  popq %rdx
  popq %rcx
  popq %rbx
  popq %rax
  ret
END_FUNCTION(\name)
.endm

/* SSE kernel: four chains of five ADDPS per iteration on the copy's block
   (accumulator vector at offset 0, addend vector at offset 16). */
.macro SSE_KERNEL name, block, save
BEGIN_FUNCTION(\name)
  pushq %rax
  UNWIND_PUSH(%rax)
  pushq %rdi
  UNWIND_PUSH(%rdi)
  UNWIND_END_PROLOGUE
  movq \save(%rip), %rax
  movaps %xmm6, (%rax)
  movaps %xmm7, 16(%rax)
  movq \block(%rip), %rax
  SSE_LOOP %rax
  movq \save(%rip), %rax
  movaps (%rax), %xmm6
  movaps 16(%rax), %xmm7
  popq %rdi
  popq %rax
  ret
END_FUNCTION(\name)
.endm

INTEGER_KERNEL SYM(IntegerAddKernelA), SYM(IntegerStartA), SYM(IntegerResultA)
INTEGER_KERNEL SYM(IntegerAddKernelB), SYM(IntegerStartB), SYM(IntegerResultB)
SSE_KERNEL SYM(SseAddKernelA), SYM(SseBlockA), SYM(SseSaveBlockA)
SSE_KERNEL SYM(SseAddKernelB), SYM(SseBlockB), SYM(SseSaveBlockB)

/* Fixed storage of the copies. */
BEGIN_DATA(SYM(IntegerStartA))
  .long 1
BEGIN_DATA(SYM(IntegerResultA))
  .long 0
BEGIN_DATA(SYM(IntegerStartB))
  .long 1
BEGIN_DATA(SYM(IntegerResultB))
  .long 0
BEGIN_DATA(SYM(SseBlockA))
  .quad 0
BEGIN_DATA(SYM(SseBlockB))
  .quad 0
BEGIN_DATA(SYM(SseSaveBlockA))
  .quad 0
BEGIN_DATA(SYM(SseSaveBlockB))
  .quad 0

NOTE_NO_EXEC_STACK
