// Reads the windows of a running program for the GUI test scripts (run under Wine in the
// same prefix as the program):
//   gui_probe rect  "<window title>" [control]  screen rectangle: left top width height
//   gui_probe lines "<window title>" control    every line of a list box, one per line
//   gui_probe text  "<window title>" [control]  the window's or the control's text
//   gui_probe exists "<window title>"           exit status 0 when such a window exists
// Window titles are matched exactly (leading blanks included). Exit status 1 when the
// window or control is not there.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

HWND Target(const char* title, int argc, char** argv, int controlArg) {
  HWND window = FindWindowA(nullptr, title);
  if (!window) return nullptr;
  if (argc > controlArg) return GetDlgItem(window, std::atoi(argv[controlArg]));
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone
  if (argc < 3) {
    std::fprintf(stderr, "usage: gui_probe rect|lines|text|exists <title> [control]\n");
    return 2;
  }
  const char* what = argv[1];
  HWND target = Target(argv[2], argc, argv, 3);
  if (!target) return 1;
  if (!std::strcmp(what, "exists")) return 0;
  if (!std::strcmp(what, "rect")) {
    RECT r;
    GetWindowRect(target, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (!std::strcmp(what, "text")) {
    char text[1024] = {};
    GetWindowTextA(target, text, sizeof text);
    std::printf("%s\n", text);
    return 0;
  }
  if (!std::strcmp(what, "lines")) {
    // Asked in the wide form, which the system carries across processes faithfully.
    LRESULT count = SendMessageW(target, LB_GETCOUNT, 0, 0);
    if (count == LB_ERR) return 1;
    for (LRESULT i = 0; i < count; ++i) {
      LRESULT length = SendMessageW(target, LB_GETTEXTLEN, i, 0);
      std::vector<wchar_t> wide(length > 0 ? length + 1 : 1, 0);
      if (length > 0) SendMessageW(target, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide.data()));
      std::vector<char> line(wide.size() * 4 + 1, 0);
      WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, line.data(), static_cast<int>(line.size()), nullptr, nullptr);
      std::printf("%s\n", line.data());
    }
    return 0;
  }
  std::fprintf(stderr, "gui_probe: unknown request %s\n", what);
  return 2;
}
