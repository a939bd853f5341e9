// The bus speed test's menu, About box and test panel.
#include "shell/resources/shared.h"

namespace shell {

// Builds the bus test's menu, About box and test panel afresh on each call and returns them by
// value. The menu offers Run but no Save, since the results go to a file as part of the run, as
// the About text tells the user.
ProgramResources BusResources() {
  ProgramResources r;
  r.menu = {OptionsMenu({{kCommandRun, "&Run Tests..."}}), AboutMenu("  &About", "&About The Program...")};
  r.aboutBox = AboutBox(" About Dunmo", 270, 220, 20, 10, 2,
                        {"BUS MP Speed Test", "Version 1.2",
                         "This version uses integer AND instructions to a single register, streaming ",
                         "data from caches or RAM. First test reads one word with a 32 word address ",
                         "increment for the next word. That is 128 bytes with 32 bit words and 256 ",
                         "bytes with 64 bit words. Address increment reduces for following tests to",
                         "one word (ReadAll). Last test reads all 16 byte SSE2 data. With two ",
                         "threads, each reads all the data, with total passes same as with one thread.", " ",
                         "Results are displayed and saved in file quindle.txt. ", " ", " ", " ", "  "},
                        109, 190);
  // The buttons share the row at 181 and sit 41 apart, 213 and 254; another one to the left would
  // go at 172 to keep the spacing.
  r.panels = {TestPanel(" Results in MBytes/Second",
                        {Button(kButtonRun, "Run", 213, 181), Button(kButtonExit, "Exit", 254, 181)})};
  return r;
}

}  // namespace shell
