// The CPU speed test's menu, About box (its first lines name the word size of the build)
// and test panel.
#include "shell/resources/shared.h"

namespace shell {

// Builds the processor test's menu, About box and panel. Only the About text depends on bits: 64
// selects the 64-bit wording and any other value the general one, so no value is rejected.
ProgramResources CpuResources(int bits) {
  ProgramResources r;
  r.menu = {OptionsMenu({{kCommandRun, "&Run Tests..."}, {kCommandSave, "&Save Results..."}}),
            AboutMenu("  &Help", "&About The Program...")};
  const char* blanks = "                                                                 ";
  // Two entries test bits separately, the title and the line on integers and SSE; change both
  // together, or the box would describe two different builds. The blanks string serves twice as a
  // spacer between paragraphs.
  r.aboutBox = AboutBox(" About Dunmo", 250, 220, 20, 10, 2,
                        {bits == 64 ? "CPU 64 Bit MP ID Test" : "CPU MP ID Test", "Version 1.0",
                         "characteristics and uses the same assembly code for other tests",
                         bits == 64 ? "with integers and SSE floating point.                          "
                                    : "with integers and SSE or normal floating point, when no SSE option.     ",
                         blanks, "First, integer and floating point speeds are measured separately.",
                         "Then a floating point test is started along with an integer test ",
                         "in a thread with the same  priority. Finally, the floating point test",
                         "is run with a further one and two integer tests at lower priority .", blanks,
                         "Results are displayed and can also be saved in a log file. Speed is",
                         "in MIPS (Millions of Instructions Per Second) or MFLOPS (Millions ",
                         "of FLoating point Operations Per Second).  "},
                        109, 190);
  // Save is offered here as well as in the menu. It takes the middle place, 213, with Re-Run at
  // 172 and Exit at 254, an even step of 41.
  r.panels = {TestPanel(" Results", {Button(kButtonRun, "Re-Run", 172, 181), Button(kButtonSave, "Save", 213, 181),
                                     Button(kButtonExit, "Exit", 254, 181)})};
  return r;
}

}  // namespace shell
