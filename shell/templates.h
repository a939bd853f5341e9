// Resource templates of the windowed programs (menus, About boxes, panels) as data.
// This one description is compiled into the Windows resource script and drawn by the
// Linux terminal UI, so both show the same dialogs. Units are dialog units.
#pragma once

#include <vector>

#include "shell/shell.h"

namespace shell {

// Window and control style bits (the Win32 values).
enum : unsigned long {
  kWsVisible = 0x10000000ul,
  kWsCaption = 0x00C00000ul,
  kWsSysMenu = 0x00080000ul,
  kWsBorder = 0x00800000ul,
  kWsVScroll = 0x00200000ul,
  kWsTabStop = 0x00010000ul,
  kDsModalFrame = 0x80ul,
  kDs3DLook = 0x4ul,
  kDsControl = 0x400ul,
  kLbsNotify = 0x1ul,
  kLbsUseTabStops = 0x80ul,
};

// The control number of static texts, icons and unnumbered group boxes (IDC_STATIC).
const int kStaticControl = -1;

enum class ControlType { GroupBox, ListBox, PushButton, DefPushButton, LeftText, CenterText, Icon };

struct ControlTemplate {
  ControlType type;
  int id;            // control number (kStaticControl for static texts)
  const char* text;  // caption, or the icon's resource name
  int x, y, width, height;
  unsigned long style;  // extra style bits beyond those the type implies
};

struct DialogTemplate {
  const char* name;  // "AboutBox", "TEST_PANEL", "DIALOG_8", "DIALOG_9"
  const char* caption;
  int x, y, width, height;
  unsigned long style;
  std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
  int command;
  const char* text;  // with '&' before the accelerator letter
};

struct PopupTemplate {
  const char* text;
  std::vector<MenuItemTemplate> items;
};

struct ProgramResources {
  std::vector<PopupTemplate> menu;     // "GenericMenu"
  DialogTemplate aboutBox;             // "AboutBox"
  std::vector<DialogTemplate> panels;  // "TEST_PANEL", or "DIALOG_8" and "DIALOG_9"
};

// The resources of one program in a build of the given word size (32 or 64).
const ProgramResources& ResourcesFor(ProgramKind kind, int bits);
// The panel template of that name among them, or null.
const DialogTemplate* FindPanelTemplate(const ProgramResources& resources, const char* name);

}  // namespace shell
