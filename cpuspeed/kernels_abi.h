/* Assembler macros that map the kernels onto the three ABIs the suite builds for:
   cdecl i386 (with the leading underscore of Win32 symbols), System V x86-64 and
   Win64. The kernel bodies are written once in the architecture's source file. */
#ifndef CPUSPEED_KERNEL_ABI_H
#define CPUSPEED_KERNEL_ABI_H

#define KERNEL_CAT2(a, b) a##b
#define KERNEL_CAT(a, b) KERNEL_CAT2(a, b)
/* The symbol a C or C++ declaration with extern "C" refers to. */
#define SYM(name) KERNEL_CAT(__USER_LABEL_PREFIX__, name)

/* The macros below take symbols as SYM gives them, so that they also work on the
   parameters of assembler macros. */
#if defined(__ELF__)
#define FUNCTION_TYPE(sym) .type sym, @function
#define FUNCTION_SIZE(sym) .size sym, . - sym
#define DATA_TYPE(sym) .type sym, @object
#define NOTE_NO_EXEC_STACK .section .note.GNU-stack, "", @progbits
#else
#define FUNCTION_TYPE(sym) .def sym; .scl 2; .type 32; .endef
#define FUNCTION_SIZE(sym)
#define DATA_TYPE(sym)
#define NOTE_NO_EXEC_STACK
#endif

/* Win64 unwind data for the registers a kernel pushes, so that debuggers and the
   system can walk through a thread stopped inside a kernel. */
#if defined(_WIN64)
#define UNWIND_PROC(sym) .seh_proc sym
#define UNWIND_PUSH(reg) .seh_pushreg reg
#define UNWIND_ALLOC(bytes) .seh_stackalloc bytes
#define UNWIND_END_PROLOGUE .seh_endprologue
#define UNWIND_END_PROC .seh_endproc
#else
#define UNWIND_PROC(sym)
#define UNWIND_PUSH(reg)
#define UNWIND_ALLOC(bytes)
#define UNWIND_END_PROLOGUE
#define UNWIND_END_PROC
#endif

#define BEGIN_FUNCTION(sym) \
  .text;                    \
  .globl sym;               \
  FUNCTION_TYPE(sym);       \
  .p2align 4;               \
  sym:                      \
  UNWIND_PROC(sym)

#define END_FUNCTION(sym) \
  UNWIND_END_PROC;        \
  FUNCTION_SIZE(sym)

/* One variable of a kernel's fixed storage, on a cache line of its own so that the
   threads running different copies never share a line. */
#define BEGIN_DATA(sym) \
  .data;                \
  .globl sym;           \
  DATA_TYPE(sym);       \
  .p2align 6;           \
  sym:

#endif
