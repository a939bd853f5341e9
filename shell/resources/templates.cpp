// The lookup of the programs' templates. The Windows resource script is generated from
// them at build time and the terminal UI draws them, so the files of this folder are the
// only description of the programs' dialogs.
#include "shell/templates.h"

#include <cctype>

#include "shell/resources/shared.h"

namespace shell {

const ProgramResources& ResourcesFor(ProgramKind kind, int bits) {
  static const ProgramResources memory = MemoryResources();
  static const ProgramResources bus = BusResources();
  static const ProgramResources cpu32 = CpuResources(32);
  static const ProgramResources cpu64 = CpuResources(64);
  switch (kind) {
    case ProgramKind::Memory:
      return memory;
    case ProgramKind::Bus:
      return bus;
    case ProgramKind::Cpu:
      break;
  }
  return bits == 64 ? cpu64 : cpu32;
}

// Resource names are case-insensitive, as the system treats them.
const DialogTemplate* FindPanelTemplate(const ProgramResources& resources, const char* name) {
  if (!name) return nullptr;
  for (const DialogTemplate& panel : resources.panels) {
    const char* a = panel.name;
    const char* b = name;
    while (*a && *b && std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b)))
      ++a, ++b;
    if (*a == 0 && *b == 0) return &panel;
  }
  return nullptr;
}

}  // namespace shell
