// Calls a kernel with every general register (and, in 64-bit builds, XMM6 and XMM7)
// holding a known pattern, and records what the registers hold afterwards.
#pragma once

#include <cstdint>

extern "C" {
// Register order: 32-bit EAX EBX ECX EDX ESI EDI EBP ESP;
// 64-bit RAX RBX RCX RDX RSI RDI RBP RSP R8 ... R15.
extern void (*ProbeTarget)();
extern uintptr_t ProbeBefore[16];  // patterns loaded before the call (stack slot ignored)
extern uintptr_t ProbeAfter[16];
extern uintptr_t ProbeStackBefore;  // the stack pointer just before the call
extern uint64_t ProbeXmmBefore[4];  // XMM6 and XMM7 (64-bit builds)
extern uint64_t ProbeXmmAfter[4];
extern uint16_t ProbeFpuStatus;  // x87 status word after the call (stack top in bits 11-13)
void RunRegisterProbe();
}
