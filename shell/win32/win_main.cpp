// The entry point of the windowed programs on Windows.
#include <windows.h>

#include "shell/shell.h"
#include "shell/win32/win32_display.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  static shell::Win32Display display(instance, showCommand);
  shell::UseDisplay(&display);
  return shell::RunShell(shell::ProgramToRun(), commandLine);
}
