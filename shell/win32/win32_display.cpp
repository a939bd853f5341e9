#include "shell/win32/win32_display.h"

#include <commdlg.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "shell/templates.h"

namespace shell {

// The Save dialog uses the structure layout of the older systems (up to lpTemplateName).
const DWORD kOpenFileNameOldSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
static_assert(kOpenFileNameOldSize == (sizeof(void*) == 8 ? 136 : 76), "OPENFILENAMEA older layout size");

namespace {
const char kClassName[] = "Test";
const UINT_PTR kFirstMessageTimer = 1;
// The resources of the program whose main window was made, for the panels' templates.
const ProgramResources* programResources = nullptr;
// The notice on the main window's status line (its bottom edge), empty for none.
std::string statusNotice;

// Writes the notice along the bottom of the main window's client area, where the
// panels (placed at the top) leave room.
void PaintStatusNotice(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  if (!statusNotice.empty()) {
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ before = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    RECT line = {client.left + 4, client.bottom - metrics.tmHeight - 4, client.right - 4, client.bottom - 4};
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, statusNotice.c_str(), static_cast<int>(statusNotice.size()), &line,
              DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, before);
  }
  EndPaint(window, &paint);
}

// The scroll-bar styles a panel's control has in its template. A list box shows and
// hides its bars by switching these style bits, so its style now tells only whether a
// bar is in view.
LONG_PTR TemplateScrollBars(const char* panelName, int controlId) {
  const DialogTemplate* panel = programResources ? FindPanelTemplate(*programResources, panelName) : nullptr;
  if (panel)
    for (const ControlTemplate& control : panel->controls)
      if (control.id == controlId) return control.style & (WS_VSCROLL | WS_HSCROLL);
  return 0;
}
}  // namespace

Win32Display::Win32Display(HINSTANCE instance, int showCommand) : instance_(instance), showCommand_(showCommand) {}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND)
    DispatchCommand(LOWORD(wParam));
  else if (message == WM_DESTROY)
    MainWindowDestroyed();
  else if (message == WM_PAINT && !statusNotice.empty()) {
    PaintStatusNotice(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

// The width in pixels of the widest of a list box's lines, measured as the list box
// draws them: in its font, with its tab stops (dialog units, or the default stops).
int WidestLine(HWND dialog, HWND list, const ListBoxContent& content) {
  std::vector<int> stops;
  for (int stop : content.tabStops) {
    RECT r = {0, 0, stop, 0};
    MapDialogRect(dialog, &r);
    stops.push_back(r.right);
  }
  HDC dc = GetDC(list);
  if (!dc) return 0;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (const std::string& line : content.lines) {
    DWORD extent = GetTabbedTextExtentA(dc, line.c_str(), static_cast<int>(line.size()), static_cast<int>(stops.size()),
                                        stops.empty() ? nullptr : stops.data());
    if (LOWORD(extent) > widest) widest = LOWORD(extent);
  }
  if (before) SelectObject(dc, before);
  ReleaseDC(list, dc);
  return widest;
}

// A list box like the given one (place, number, style, font, place among its siblings)
// in its stead, created with the given scroll bars. A list box takes its scroll bars
// from the style it was created with, so a bar cannot simply be switched on later.
HWND WithScrollBars(HWND dialog, HWND list, LONG_PTR scrollBars) {
  RECT r;
  GetWindowRect(list, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  LONG_PTR style = (GetWindowLongPtrA(list, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL)) | scrollBars;
  HWND replacement = CreateWindowExA(static_cast<DWORD>(GetWindowLongPtrA(list, GWL_EXSTYLE)), "LISTBOX", "",
                                     static_cast<DWORD>(style), r.left, r.top, r.right - r.left, r.bottom - r.top,
                                     dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(list))),
                                     reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)), nullptr);
  if (!replacement) return list;
  SendMessageA(replacement, WM_SETFONT, SendMessageA(list, WM_GETFONT, 0, 0), FALSE);
  SetWindowPos(replacement, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DestroyWindow(list);
  return replacement;
}

// Fills one list box of a panel. Lines wider than the list box would be cut off with no
// way to reach their end (the memory test's columns of its larger sizes, at the default
// tab stops): such a list box gets a horizontal scroll bar and a scroll range that spans
// its widest line. The templates stay as they are.
void FillListBox(HWND dialog, const char* panelName, const ListBoxContent& content) {
  HWND list = GetDlgItem(dialog, content.controlId);
  if (!list) return;
  const int kTextInset = 4;  // the list box draws its text a little inside its edge
  int needed = WidestLine(dialog, list, content) + kTextInset;
  RECT client;
  GetClientRect(list, &client);
  LONG_PTR scrollBars = TemplateScrollBars(panelName, content.controlId);
  // More lines than fit bring the vertical bar, which takes its width from the lines.
  int width = client.right;
  LRESULT lineHeight = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  if ((scrollBars & WS_VSCROLL) && lineHeight > 0 &&
      static_cast<LONG>(content.lines.size()) > client.bottom / lineHeight)
    width -= GetSystemMetrics(SM_CXVSCROLL);
  bool wide = needed > width;
  if (wide && !(scrollBars & WS_HSCROLL)) list = WithScrollBars(dialog, list, scrollBars | WS_HSCROLL);
  if (!content.tabStops.empty())
    SendMessageA(list, LB_SETTABSTOPS, content.tabStops.size(), reinterpret_cast<LPARAM>(content.tabStops.data()));
  for (const std::string& line : content.lines)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (wide) SendMessageA(list, LB_SETHORIZONTALEXTENT, needed, 0);
  if (content.selected >= 0) SendMessageA(list, LB_SETCURSEL, content.selected, 0);
}

INT_PTR CALLBACK PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PanelDefinition* panel = reinterpret_cast<const PanelDefinition*>(lParam);
    if (panel && panel->fill) {
      std::vector<ListBoxContent> lists = panel->fill();
      for (const ListBoxContent& list : lists) FillListBox(dialog, panel->templateName, list);
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const PanelDefinition* panel = reinterpret_cast<const PanelDefinition*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!panel || !panel->command) return FALSE;
    // The procedure may destroy this very dialog (a rebuild): nothing touches it after.
    panel->command(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A run keeps the thread away from the message loop, so nothing would turn a changed
// panel into pixels until the run ends: handle the pending paint messages (and nothing
// else; commands wait for the loop). Under Wine this is also what takes in the input
// that GetAsyncKeyState reports and sends the painted windows to the display.
void PaintPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

int MessageBoxAnswer(int result, unsigned style) {
  if (result == IDYES) return kIdYes;
  if (result == IDNO) return kIdNo;
  if (result == IDOK) return kIdOk;
  return (style & 0xF) == MB_YESNO ? kIdNo : kIdOk;
}

// A new window reaches the screen only once the window system has shown it and the
// program has answered what that brings (under Wine with a window manager: a round trip
// through the manager, then an exposure to repaint from). A run does not come back to
// the message loop before its next measurement, so wait here until the display has been
// quiet for a moment, taking in paint and window-system traffic only; bounded, so that
// a busy display cannot hold the run up for long.
void SettleNewWindow() {
  const DWORD kQuietMs = 30, kLimitMs = 400;
  const DWORD start = GetTickCount();
  for (;;) {
    PaintPending();
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= kLimitMs) return;
    DWORD wait = kLimitMs - elapsed < kQuietMs ? kLimitMs - elapsed : kQuietMs;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE) == WAIT_TIMEOUT)
      return;
  }
}

PanelHandle Win32Display::CreatePanel(const PanelDefinition& panel) {
  HWND dialog = CreateDialogParamA(instance_, panel.templateName, main_, PanelProc, reinterpret_cast<LPARAM>(&panel));
  // Each rebuild shows at once, during a run too; the panel it replaces goes only then,
  // so that the screen never shows neither.
  if (dialog) RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SettleNewWindow();
  DestroyRetiredPanel();
  return dialog;
}

void Win32Display::DestroyPanel(PanelHandle panel) {
  DestroyRetiredPanel();
  retired_ = static_cast<HWND>(panel);
}

void Win32Display::DestroyRetiredPanel() {
  if (!retired_) return;
  DestroyWindow(retired_);
  retired_ = nullptr;
  PaintPending();
}

void Win32Display::SetMainTitle(const char* title) {
  SetWindowTextA(main_, title);
  PaintPending();
}

void Win32Display::ShowNotice(const std::string& text) {
  statusNotice = text;
  if (!main_) return;
  InvalidateRect(main_, nullptr, TRUE);
  PaintPending();
}

void Win32Display::PostCommand(int command) { PostMessageA(main_, WM_COMMAND, command, 0); }

int Win32Display::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  DestroyRetiredPanel();
  return MessageBoxAnswer(MessageBoxA(nullptr, text, caption, style), style);
}

bool Win32Display::ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  if (!path || size == 0) return false;
  DestroyRetiredPanel();
  // A failed dialog may leave a required size in the buffer: keep the name as it was.
  std::string before(path, strnlen(path, size));
  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = kOpenFileNameOldSize;
  ofn.hwndOwner = main_;
  ofn.lpstrFilter = "File (*.*)\0*.*\0";  // the literal's own zero ends the list
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrDefExt = "";
  ofn.Flags = OFN_HIDEREADONLY;
  if (GetSaveFileNameA(&ofn)) return true;
  std::memcpy(path, before.c_str(), before.size() + 1);
  return false;
}

short Win32Display::EscapeKeyState() {
  PaintPending();  // takes in pending input, so the key state below is current
  return GetAsyncKeyState(VK_ESCAPE);
}

bool Win32Display::CreateMainWindow(ProgramKind kind, const char* title) {
  programResources = &ResourcesFor(kind, sizeof(void*) == 8 ? 64 : 32);
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 4;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconA(instance_, "GenericIcon");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = "GenericMenu";
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc)) return false;
  main_ = CreateWindowExA(WS_EX_LEFT, kClassName, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 0, 0, 640, 480,
                          nullptr, nullptr, instance_, nullptr);
  return main_ != nullptr;
}

void Win32Display::ShowMainWindow() {
  ShowWindow(main_, showCommand_);
  UpdateWindow(main_);
}

void Win32Display::DiscardFirstMessage() {
  // The first message is fetched and dropped, neither translated nor dispatched. A
  // short timer makes sure one arrives even when the window produced none (hidden or
  // already painted), so the program never waits here for ever.
  SetTimer(main_, kFirstMessageTimer, 200, nullptr);
  GetMessageA(&last_, nullptr, 0, 0);
  KillTimer(main_, kFirstMessageTimer);
}

int Win32Display::RunMessageLoop() {
  MSG peeked;
  while (!CurrentRun().quitRequested()) {
    DestroyRetiredPanel();
    if (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
      if (peeked.message == WM_QUIT) {
        last_ = peeked;
        CurrentRun().RequestQuit();
        break;
      }
      if (!GetMessageA(&last_, nullptr, 0, 0)) break;
      TranslateMessage(&last_);
      DispatchMessageA(&last_);
    } else {
      WaitMessage();
    }
  }
  return static_cast<int>(last_.wParam);
}

void Win32Display::Finish() { DestroyRetiredPanel(); }

void Win32Display::ShowAboutBox() {
  DestroyRetiredPanel();
  DialogBoxParamA(instance_, "AboutBox", main_, AboutBoxProc, 0);
}

}  // namespace shell
