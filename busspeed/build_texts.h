// The texts that differ between the three builds of the bus speed test.
#pragma once

// "32 bit Version 1.2", "64 bit Version 1.2" or "64 bit/int32 Ver 1.2".
const char* VersionText();
// The results file's note line on MIPS from MB/second.
const char* NoteLine();
// The main window's title as the panel sets it.
const char* MainWindowTitle();
// The title the main window is created with.
const char* CreationTitle();
// Build banners of the results file: the compiler of the program and the assembler of
// its kernels, with their versions.
const char* CompilerBanner();
const char* AssemblerBanner();
