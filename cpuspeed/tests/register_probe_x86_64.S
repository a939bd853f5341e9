/* 64-bit register probe (see register_probe.h), for System V and Win64 alike: it
   keeps every register either convention makes callee-saved. */
#include "cpuspeed/kernels_abi.h"

#define V(name) SYM(name)

BEGIN_DATA(V(ProbeTarget))
  .quad 0
BEGIN_DATA(V(ProbeBefore))
  .fill 16, 8, 0
BEGIN_DATA(V(ProbeAfter))
  .fill 16, 8, 0
BEGIN_DATA(V(ProbeStackBefore))
  .quad 0
BEGIN_DATA(V(ProbeXmmBefore))
  .fill 4, 8, 0
BEGIN_DATA(V(ProbeXmmAfter))
  .fill 4, 8, 0
BEGIN_DATA(V(ProbeFpuStatus))
  .short 0
BEGIN_DATA(V(ProbeSavedXmm))
  .fill 4, 8, 0

BEGIN_FUNCTION(V(RunRegisterProbe))
  pushq %rbx
  UNWIND_PUSH(%rbx)
  pushq %rbp
  UNWIND_PUSH(%rbp)
  pushq %rsi
  UNWIND_PUSH(%rsi)
  pushq %rdi
  UNWIND_PUSH(%rdi)
  pushq %r12
  UNWIND_PUSH(%r12)
  pushq %r13
  UNWIND_PUSH(%r13)
  pushq %r14
  UNWIND_PUSH(%r14)
  pushq %r15
  UNWIND_PUSH(%r15)
  subq $40, %rsp
  UNWIND_ALLOC(40)
  UNWIND_END_PROLOGUE
  movups %xmm6, V(ProbeSavedXmm)(%rip)
  movups %xmm7, V(ProbeSavedXmm) + 16(%rip)
  movups V(ProbeXmmBefore)(%rip), %xmm6
  movups V(ProbeXmmBefore) + 16(%rip), %xmm7
  movq V(ProbeBefore)(%rip), %rax
  movq V(ProbeBefore) + 8(%rip), %rbx
  movq V(ProbeBefore) + 16(%rip), %rcx
  movq V(ProbeBefore) + 24(%rip), %rdx
  movq V(ProbeBefore) + 32(%rip), %rsi
  movq V(ProbeBefore) + 40(%rip), %rdi
  movq V(ProbeBefore) + 48(%rip), %rbp
  movq V(ProbeBefore) + 64(%rip), %r8
  movq V(ProbeBefore) + 72(%rip), %r9
  movq V(ProbeBefore) + 80(%rip), %r10
  movq V(ProbeBefore) + 88(%rip), %r11
  movq V(ProbeBefore) + 96(%rip), %r12
  movq V(ProbeBefore) + 104(%rip), %r13
  movq V(ProbeBefore) + 112(%rip), %r14
  movq V(ProbeBefore) + 120(%rip), %r15
  movq %rsp, V(ProbeStackBefore)(%rip)
  call *V(ProbeTarget)(%rip)
  movq %rax, V(ProbeAfter)(%rip)
  movq %rbx, V(ProbeAfter) + 8(%rip)
  movq %rcx, V(ProbeAfter) + 16(%rip)
  movq %rdx, V(ProbeAfter) + 24(%rip)
  movq %rsi, V(ProbeAfter) + 32(%rip)
  movq %rdi, V(ProbeAfter) + 40(%rip)
  movq %rbp, V(ProbeAfter) + 48(%rip)
  movq %rsp, V(ProbeAfter) + 56(%rip)
  movq %r8, V(ProbeAfter) + 64(%rip)
  movq %r9, V(ProbeAfter) + 72(%rip)
  movq %r10, V(ProbeAfter) + 80(%rip)
  movq %r11, V(ProbeAfter) + 88(%rip)
  movq %r12, V(ProbeAfter) + 96(%rip)
  movq %r13, V(ProbeAfter) + 104(%rip)
  movq %r14, V(ProbeAfter) + 112(%rip)
  movq %r15, V(ProbeAfter) + 120(%rip)
  movups %xmm6, V(ProbeXmmAfter)(%rip)
  movups %xmm7, V(ProbeXmmAfter) + 16(%rip)
  fnstsw %ax
  movw %ax, V(ProbeFpuStatus)(%rip)
  movups V(ProbeSavedXmm)(%rip), %xmm6
  movups V(ProbeSavedXmm) + 16(%rip), %xmm7
  addq $40, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rdi
  popq %rsi
  popq %rbp
  popq %rbx
  ret
END_FUNCTION(V(RunRegisterProbe))

NOTE_NO_EXEC_STACK
