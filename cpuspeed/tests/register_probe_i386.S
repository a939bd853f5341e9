/* 32-bit register probe (see register_probe.h). The test program is linked without
   PIE on Linux, so absolute addresses serve both Linux and Win32. */
#include "cpuspeed/kernels_abi.h"

#define V(name) SYM(name)

BEGIN_DATA(V(ProbeTarget))
  .long 0
BEGIN_DATA(V(ProbeBefore))
  .fill 16, 4, 0
BEGIN_DATA(V(ProbeAfter))
  .fill 16, 4, 0
BEGIN_DATA(V(ProbeStackBefore))
  .long 0
BEGIN_DATA(V(ProbeXmmBefore))
  .fill 4, 8, 0
BEGIN_DATA(V(ProbeXmmAfter))
  .fill 4, 8, 0
BEGIN_DATA(V(ProbeFpuStatus))
  .short 0

BEGIN_FUNCTION(V(RunRegisterProbe))
  pushal
  movl V(ProbeBefore), %eax
  movl V(ProbeBefore) + 4, %ebx
  movl V(ProbeBefore) + 8, %ecx
  movl V(ProbeBefore) + 12, %edx
  movl V(ProbeBefore) + 16, %esi
  movl V(ProbeBefore) + 20, %edi
  movl V(ProbeBefore) + 24, %ebp
  movl %esp, V(ProbeStackBefore)
  call *V(ProbeTarget)
  movl %eax, V(ProbeAfter)
  movl %ebx, V(ProbeAfter) + 4
  movl %ecx, V(ProbeAfter) + 8
  movl %edx, V(ProbeAfter) + 12
  movl %esi, V(ProbeAfter) + 16
  movl %edi, V(ProbeAfter) + 20
  movl %ebp, V(ProbeAfter) + 24
  movl %esp, V(ProbeAfter) + 28
  fnstsw %ax
  movw %ax, V(ProbeFpuStatus)
  popal
  ret
END_FUNCTION(V(RunRegisterProbe))

NOTE_NO_EXEC_STACK
