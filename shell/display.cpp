/*
 * Keeps the installed display as an unowned pointer, null until UseDisplay, and writes default
 * notices to standard error.
 */
#include "shell/display.h"

#include <cstdio>

namespace shell {

void Display::ShowNotice(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

namespace {
Display* current = nullptr;
}

void UseDisplay(Display* display) { current = display; }
Display* CurrentDisplay() { return current; }

}  // namespace shell
