/*
 * Checks the dialog tables that ResourcesFor returns for a program kind and a width of 32 or 64
 * bits, and the lookup of panels by name in them. The tests read the tables only and open no
 * window, so they need no display.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/templates.h"

namespace {

using shell::FindPanelTemplate;
using shell::ProgramKind;
using shell::ResourcesFor;

TEST(Templates, EachProgramHasItsOwnPanels) {
  const shell::ProgramResources& memory = ResourcesFor(ProgramKind::Memory, 32);
  EXPECT_NE(FindPanelTemplate(memory, "DIALOG_8"), nullptr);
  EXPECT_NE(FindPanelTemplate(memory, "dialog_9"), nullptr);  // names ignore case
  EXPECT_EQ(FindPanelTemplate(memory, "TEST_PANEL"), nullptr);
  EXPECT_EQ(FindPanelTemplate(memory, nullptr), nullptr);
  // A beginning shared by two panel names must not match either.
  EXPECT_EQ(FindPanelTemplate(memory, "DIALOG_"), nullptr);

  const shell::DialogTemplate* bus = FindPanelTemplate(ResourcesFor(ProgramKind::Bus, 64), "TEST_PANEL");
  const shell::DialogTemplate* cpu = FindPanelTemplate(ResourcesFor(ProgramKind::Cpu, 64), "test_panel");
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(cpu, nullptr);
  // The same name leads to different templates in the two programs, so a panel name means
  // something only together with its program's resources.
  EXPECT_NE(bus, cpu);
  EXPECT_EQ(bus->controls.size(), 4u);  // group, list, Run, Exit
  EXPECT_EQ(cpu->controls.size(), 5u);  // group, list, Re-Run, Save, Exit
}

// What the displays rely on: control numbers unique within a dialog (static texts
// share -1), every list box notifying its parent, and every control inside its dialog.
TEST(Templates, ControlsAreDistinctNotifyingAndInside) {
  for (ProgramKind kind : {ProgramKind::Memory, ProgramKind::Bus, ProgramKind::Cpu})
    for (int bits : {32, 64}) {
      const shell::ProgramResources& r = ResourcesFor(kind, bits);
      // The About box is kept apart from the panels, so it is added by hand to get the same
      // checks.
      std::vector<const shell::DialogTemplate*> dialogs = {&r.aboutBox};
      for (const shell::DialogTemplate& d : r.panels) dialogs.push_back(&d);
      for (const shell::DialogTemplate* d : dialogs) {
        // Started afresh for each dialog: a number may recur in another dialog, but not within
        // one.
        std::set<int> ids;
        for (const shell::ControlTemplate& c : d->controls) {
          SCOPED_TRACE(std::string(d->name) + " " + c.text);
          if (c.id != -1) {
            EXPECT_TRUE(ids.insert(c.id).second) << "duplicate " << c.id;
          }
          if (c.type == shell::ControlType::ListBox) {
            // Without this style a Windows list box does not tell its parent about selections or
            // double clicks, and the panel's command procedure would not hear of them.
            EXPECT_TRUE(c.style & shell::kLbsNotify);
          }
          // Ending exactly on the border is allowed: in a dialog 100 wide, x 60 with width 40
          // passes and width 41 fails.
          EXPECT_LE(c.x + c.width, d->width);
          EXPECT_LE(c.y + c.height, d->height);
        }
      }
    }
}

// The panels' code fills list boxes by these names; a template whose list boxes differ
// would leave a panel empty.
TEST(Templates, ListBoxesAreTheOnesThePanelsFill) {
  struct Case {
    ProgramKind kind;
    const char* panel;
    std::set<int> lists;
  };
  const Case cases[] = {
      {ProgramKind::Memory, "DIALOG_8", {shell::kMemoryPanelResultsList, shell::kMemoryPanelNotesList}},
      {ProgramKind::Memory, "DIALOG_9", {shell::kMemoryLogResultsList, shell::kMemoryLogNotesList}},
      {ProgramKind::Bus, "TEST_PANEL", {shell::kTestPanelList}},
      {ProgramKind::Cpu, "TEST_PANEL", {shell::kTestPanelList}},
  };
  for (const Case& c : cases)
    for (int bits : {32, 64}) {
      SCOPED_TRACE(std::string(c.panel) + " " + std::to_string(bits));
      const shell::DialogTemplate* panel = FindPanelTemplate(ResourcesFor(c.kind, bits), c.panel);
      ASSERT_NE(panel, nullptr);
      std::set<int> lists;
      for (const shell::ControlTemplate& control : panel->controls)
        if (control.type == shell::ControlType::ListBox) lists.insert(control.id);
      // Comparing whole sets catches a missing list box as well as an extra one that no code would
      // fill; their order in the template does not matter.
      EXPECT_EQ(lists, c.lists);
    }
}

TEST(Templates, CpuAboutBoxNamesTheBuild) {
  // The text is looked up by position, so a control inserted ahead of it in the About box breaks
  // this test even when the wording is unchanged.
  EXPECT_STREQ(ResourcesFor(ProgramKind::Cpu, 32).aboutBox.controls[1].text, "CPU MP ID Test");
  EXPECT_STREQ(ResourcesFor(ProgramKind::Cpu, 64).aboutBox.controls[1].text, "CPU 64 Bit MP ID Test");
}

}  // namespace
