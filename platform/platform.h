// The suite's platform layer: the few operating-system services the benchmarks need,
// behind one interface. platform/win32/ implements it with the Win32 API,
// platform/posix/ with Linux calls; both hold files of the same names.
// Processor instructions (CPUID, RDTSC) live in platform/x86/ and serve both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// ---- High-resolution counter (QueryPerformanceCounter / a monotonic clock) ----
int64_t CounterNow();        // monotonic count
int64_t CounterFrequency();  // counts per second, constant

// ---- Millisecond clock (timeGetTime with timeBeginPeriod(1) on Windows) ----
void BeginMillisecondPeriod();  // ask for 1 ms resolution
void EndMillisecondPeriod();
uint32_t MillisecondClock();  // milliseconds, wraps at 2^32

void SleepMilliseconds(uint32_t ms);

// ---- Processor instructions ----
struct CpuidRegs {
  uint32_t eax, ebx, ecx, edx;
};
void Cpuid(uint32_t leaf, CpuidRegs* out);  // sub-leaf 0
uint64_t ReadTimeStampCounter();
// The processor's hint inside a busy-wait loop (PAUSE): the loop yields the core's
// resources to a sibling thread and leaves the wait without a memory-order stall.
void SpinPause();

// ---- System facts, in the shape of GetVersionExA / GetSystemInfo / GlobalMemoryStatus ----
enum : uint32_t {
  kPlatformWin32s = 0,
  kPlatformWindows9x = 1,
  kPlatformWindowsNT = 2,
  kPlatformLinux = 100,  // facts gathered from Linux interfaces
};
enum : uint16_t {
  kArchIntel = 0,
  kArchIA64 = 6,
  kArchAMD64 = 9,
  kArchUnknown = 0xFFFF,
};
struct SystemFacts {
  uint32_t platformId = 0;
  uint32_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
  char servicePack[128] = {0};  // CSD version text
  uint16_t architecture = 0;
  uint32_t processorType = 0;  // 386, 486, 586, 8664, ...
  uint32_t processorCount = 0;
  uint64_t totalPhysical = 0, availablePhysical = 0;
  uint64_t totalVirtual = 0, availableVirtual = 0;
};
void ReadSystemFacts(SystemFacts* out);
// Names of the calls ReadSystemFacts uses, for the description's method line.
const char* SystemFactsSource();
// True when a Windows build runs under Wine (its ntdll exports wine_get_version): the
// system calls then take another path than on Windows and time differently. Always
// false on Linux.
bool RunningUnderWine();
// The machine's host name as the network knows it (gethostname; on Windows the DNS host
// name, which Wine takes from the host it runs on), into buf (size bytes); empty when the
// system does not say.
void ReadHostName(char* buf, size_t size);

// ---- Machine activity (what else the machine is doing before a measurement) ----
// Processor time of all processors together since start-up, in the system's own units:
// busy (user, system, interrupts) and total (busy and idle). False where the system
// does not say.
struct ProcessorTimes {
  uint64_t busy = 0, total = 0;
};
bool ReadProcessorTimes(ProcessorTimes* out);
// Threads running or ready to run at this moment, the caller included (Linux
// /proc/loadavg); -1 where the system does not say (Windows).
int RunnableThreads();
// The distinct frequency governors of the processors, separated by blanks
// ("performance", "performance powersave"), into buf (size bytes); empty where the
// system exposes none (Windows, Linux without cpufreq).
void ReadFrequencyGovernors(char* buf, size_t size);
// Calls visit with the name of every other process of the machine as the system lists
// it ("quindle64", "quindle64.exe"); the calling process is left out.
void ListOtherProcesses(void (*visit)(const char* name, void* arg), void* arg);

// ---- Threads ----
// A thread that another thread can stop at any instruction and start again
// (SuspendThread/ResumeThread on Windows; a signal whose handler waits on Linux).
struct ThreadImpl;
typedef ThreadImpl* Thread;
typedef void (*ThreadBody)(void* arg);

// Levels relative to the process, as Windows' thread levels are relative to its priority
// class: on Linux, Normal is the nice value the process started with and the others are
// steps of 5 from it (clamped to the nice values Linux has; a program whose steps clamp
// to normal, at nice 19, says so once on standard error), Idle is SCHED_IDLE.
enum class Priority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest };

// Starts body(arg) on a new thread, running. Returns null when no thread could be made.
// Returns only once the new thread has finished its start-up and entered its own code,
// so that a SuspendThread at once after can never stop it inside the system's thread
// start-up while it holds a lock of the process (the loader lock, the heap lock).
Thread StartThread(ThreadBody body, void* arg);
// Stops the thread; nested calls count, as with SuspendThread. Returns once it is stopped.
// A thread whose body has returned counts as stopped.
void SuspendThread(Thread t);
// Undoes one SuspendThread; the thread runs again when the count reaches zero.
void ResumeThread(Thread t);
// Whether the caller will bring the thread back up after a change. Linux lets any thread
// go down but up again only with privilege (CAP_SYS_NICE, or an RLIMIT_NICE that allows
// the level): a Lasting lowering, after which the thread is never raised, is always
// made; an Undoable one is made only where the process could return the thread to
// where it stands, and otherwise refused with the thread left there. Windows lowers
// and raises freely and makes both alike.
enum class PriorityChange { Lasting, Undoable };
// Priority changes may be refused (a raise, or an undoable lowering, on Linux without
// privilege): the result says so.
bool SetThreadPriority(Thread t, Priority p, PriorityChange change);
bool SetCurrentThreadPriority(Priority p, PriorityChange change);
// The number of the processor the calling thread runs on at this moment (the system may
// move it at any time after), or -1 when the system does not say.
int CurrentProcessor();
// Waits up to ms milliseconds for the thread's body to return; true if it has.
bool WaitThread(Thread t, uint32_t ms);
// Releases the handle. The thread itself is not stopped: a thread whose body has returned
// is joined, one still running finishes on its own (detached).
void CloseThread(Thread t);

// ---- Counting semaphores ----
struct SemaphoreImpl;
typedef SemaphoreImpl* Semaphore;
// Null when the counts are impossible (initial below 0 or above maximum, maximum below
// 1) or the system cannot make one.
Semaphore NewSemaphore(int32_t initial, int32_t maximum);
void ReleaseSemaphore(Semaphore s, int32_t count);
// Waits until the count is positive and takes one; false when ms passed first.
bool WaitSemaphore(Semaphore s, uint32_t ms);
void CloseSemaphore(Semaphore s);

// ---- Memory ----
// 16-byte (or larger power of two) aligned allocation; null when memory cannot be had.
void* AlignedAlloc(size_t bytes, size_t alignment);
void AlignedFree(void* p);

// ---- Files and directories ----
// Current directory into buf (size bytes); false if it does not fit or fails.
bool GetCurrentDir(char* buf, size_t size);
bool SetCurrentDir(const char* path);

// ---- Paths ----
// True when the path does not depend on the current directory: it starts with a slash
// or a backslash, or on Windows also with a drive and a separator (C:\ or C:/).
bool IsAbsolutePath(const std::string& path);
// The separator the system writes between a folder and a name in the paths it shows.
char PathSeparator();
// True where names that differ only in letter case are different files (Linux), so that
// a file name typed on the command line keeps its case; Windows finds a file by any case.
bool FileNamesKeepCase();

// ---- Open files ----
// An exclusive lock on a whole open file, held until UnlockFile or until the file is
// closed (flock on Linux, LockFileEx on Windows). Whoever wants it while another holds
// it asks again until it is free (see measure/results_file.cpp), so that the wait can
// end on an interrupt.
enum class LockOutcome { Locked, HeldElsewhere, Unsupported };
// Takes the lock if no one holds it; HeldElsewhere when another holder has it.
LockOutcome TryLockFile(FILE* file);
void UnlockFile(FILE* file);
// A write that would take a file past the process's file-size limit fails (EFBIG) and
// the program goes on to report it, instead of being ended by the system (SIGXFSZ on
// Linux; Windows has no such limit).
void FailWritesPastSizeLimit();
// Length of the open file in bytes, -1 when it cannot be read.
int64_t FileLength(FILE* file);
// Cuts the open file back to length bytes; false when the system refuses.
bool TruncateFile(FILE* file, int64_t length);
// Whether path still names the open file: false once the file has been removed or
// another file has taken its name. (On Windows an open file cannot be removed, so it
// is always true there.)
bool StillAtPath(FILE* file, const char* path);

// For a file written front to back: starts writing the bytes from start (length of
// them) to the disk, then waits until the length bytes before start are on it and lets
// the system drop them from its cache, so that an output far larger than the memory
// neither fills it with pages waiting to be written nor takes fresh memory for every
// page (sync_file_range and posix_fadvise on Linux; nothing on Windows). False with
// errno set only for an error of the writing itself (EIO, ENOSPC); where the file or
// the system has no such calls, nothing is done.
bool WriteBehind(FILE* file, int64_t start, int64_t length);

// ---- Files written whole ----
// Creates the file for writing, only if nothing of that name exists (no link is
// followed); path in UTF-8. Null with errno set when it cannot.
FILE* CreateNewFile(const char* path);
// Puts the file from in the place of to (replacing it) in one step, so that to is
// either the old file or the new one. False with errno set when it cannot.
bool MoveIntoPlace(const char* from, const char* to);
// A file with no name yet in the folder, for writing (O_TMPFILE on Linux): a process
// that dies before LinkUnnamedFile leaves nothing behind. Null with errno set where the
// system or the file system has none (always on Windows); the caller then makes a
// named file with CreateNewFile.
FILE* CreateUnnamedFile(const char* folder);
// Gives a file from CreateUnnamedFile the name path (which must not exist yet, EEXIST
// otherwise). False with errno set when it cannot.
bool LinkUnnamedFile(FILE* file, const char* path);
// Whether the caller may write the existing file or create files in the existing
// folder, judged as the system judges an open for writing (access(W_OK) on Linux,
// so a file of mode 0444 is writable for root only; the read-only attribute on
// Windows). False with errno set when not.
bool MayWrite(const char* path);
// While armed, an interrupt, a termination or a hang-up (SIGINT, SIGTERM, SIGHUP; Ctrl-C
// and Ctrl-Break on Windows) first removes the file at path (UTF-8), then ends the
// process as the signal would have. One file at a time; a signal the process ignores
// (nohup) stays ignored.
void RemoveOnSignal(const char* path);
void KeepOnSignal();

// ---- Process start-up ----
// The program's arguments (argv[1] on) in UTF-8: on Windows read again from the wide
// command line, since argv there is in the ANSI code page and loses other characters.
std::vector<std::string> ArgumentsUtf8(int argc, char** argv);
// True when standard input, output or error (fd 0, 1 or 2) is open. Asked before
// OpenStandardDescriptors, it tells a closed stream from a null device.
bool StandardStreamOpen(int fd);
// The error a write to descriptor fd meets now (a write of no bytes; 0 when none):
// why an earlier buffered write failed, once its errno is gone.
int WriteErrorNow(int fd);
// Makes sure descriptors 0, 1 and 2 are open (on the null device where they were
// closed), so that no file the program opens later takes the place of standard input,
// output or error. Every program's entry calls it first.
void OpenStandardDescriptors();

}  // namespace plat
