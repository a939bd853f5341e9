// The Win32 display. The dialog tests need a window station with a display (Xvfb under
// Wine); without one they are skipped.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "shell/win32/win32_display.h"

namespace {

using shell::AboutBoxProc;
using shell::MessageBoxAnswer;

TEST(Win32AboutBox, OnlyOkClosesIt) {
  struct Case {
    UINT message;
    WPARAM wParam;
    INT_PTR result;
  } cases[] = {
      {WM_INITDIALOG, 0, TRUE},      {WM_COMMAND, IDOK, TRUE},       {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), TRUE},
      {WM_COMMAND, IDCANCEL, FALSE},  // close box and Escape
      {WM_CLOSE, 0, FALSE},          {WM_KEYDOWN, VK_ESCAPE, FALSE}, {WM_COMMAND, 100, FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AboutBoxProc(nullptr, c.message, c.wParam, 0), c.result) << c.message << " " << c.wParam;
}

TEST(Win32MessageBox, AnswersWithoutABoxCountAsNoOrOk) {
  struct Case {
    int result;
    unsigned style;
    int answer;
  } cases[] = {
      {IDYES, MB_YESNO | MB_ICONQUESTION, shell::kIdYes},
      {IDNO, MB_YESNO | MB_ICONQUESTION, shell::kIdNo},
      {-1, MB_YESNO | MB_ICONQUESTION, shell::kIdNo},  // Wine without a display
      {0, MB_YESNO, shell::kIdNo},
      {IDOK, MB_ICONWARNING, shell::kIdOk},
      {-1, MB_ICONWARNING, shell::kIdOk},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxAnswer(c.result, c.style), c.answer) << c.result;
}

TEST(Win32MainWindow, DestructionEndsTheRun) {
  shell::ShellRun run;
  shell::MainWindowProc(nullptr, WM_DESTROY, 0, 0);
  EXPECT_TRUE(run.quitRequested());
}

// ---- With real windows ----

std::vector<std::string> commands;
shell::Next ProgramCommand(int command) {
  commands.push_back("main " + std::to_string(command));
  return shell::Next::Stay;
}
void PanelCommand(int control, int code) {
  commands.push_back("panel " + std::to_string(control) + " " + std::to_string(code));
}
std::vector<shell::ListBoxContent> Fill() {
  shell::ListBoxContent list;
  list.controlId = 949;
  list.tabStops = {33, 65};
  list.lines = {"first\t1", "second\t2", "third\t3"};
  list.selected = 2;
  return {list};
}
const shell::PanelDefinition kPanel = {"TEST_PANEL", Fill, PanelCommand};
const shell::PanelDefinition kSilentPanel = {"TEST_PANEL", Fill, nullptr};
const shell::ProgramDefinition kProgram = {
    shell::ProgramKind::Bus, " Win32 test", 13, nullptr, nullptr, nullptr, nullptr, ProgramCommand};

class Win32Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display = new shell::Win32Display(GetModuleHandleA(nullptr), SW_HIDE);
    shell::UseDisplay(display);
    windowed = display->CreateMainWindow(shell::ProgramKind::Bus, " Win32 test");
  }
  void SetUp() override {
    if (!windowed) GTEST_SKIP() << "no display for windows";
    commands.clear();
  }
  static shell::Win32Display* display;
  static bool windowed;
};
shell::Win32Display* Win32Windows::display = nullptr;
bool Win32Windows::windowed = false;

TEST_F(Win32Windows, PanelIsFilledFromItsDefinition) {
  HWND panel = static_cast<HWND>(shell::CreatePanel(kPanel));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GetWindow(panel, GW_OWNER), display->MainWindow());
  char caption[64] = {};
  GetWindowTextA(panel, caption, sizeof caption);
  EXPECT_STREQ(caption, " Test Panel");
  ASSERT_EQ(SendDlgItemMessageA(panel, 949, LB_GETCOUNT, 0, 0), 3);
  char line[64] = {};
  SendDlgItemMessageA(panel, 949, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "second\t2");
  EXPECT_EQ(SendDlgItemMessageA(panel, 949, LB_GETCURSEL, 0, 0), 2);
  shell::DestroyPanel(panel);
  display->DestroyRetiredPanel();
  EXPECT_FALSE(IsWindow(panel));
}

// A rebuild never leaves the screen without a panel: the destroyed one goes once its
// successor is there, or before anything else is shown or the loop runs again.
TEST_F(Win32Windows, DestroyedPanelGoesWhenItsSuccessorIsShown) {
  HWND first = static_cast<HWND>(shell::CreatePanel(kPanel));
  ASSERT_NE(first, nullptr);
  shell::DestroyPanel(first);
  EXPECT_TRUE(IsWindow(first));
  HWND second = static_cast<HWND>(shell::CreatePanel(kPanel));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindowVisible(second));

  // Two destroys in a row (the memory test closes its panel before a run) end the first.
  HWND third = static_cast<HWND>(shell::CreatePanel(kPanel));
  shell::DestroyPanel(second);
  shell::DestroyPanel(third);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_TRUE(IsWindow(third));

  // The message loop's next turn ends what is left.
  shell::ShellRun run;
  PostMessageA(display->MainWindow(), WM_QUIT, 0, 0);
  display->RunMessageLoop();
  EXPECT_FALSE(IsWindow(third));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(Win32Windows, PanelCommandsReachTheProgramsProcedure) {
  HWND panel = static_cast<HWND>(shell::CreatePanel(kPanel));
  ASSERT_NE(panel, nullptr);
  commands.clear();  // focus notifications of the creation
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(937, BN_CLICKED), 0);
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(949, LBN_SELCHANGE), 0);
  EXPECT_EQ(commands, (std::vector<std::string>{"panel 937 0", "panel 949 1"}));
  shell::DestroyPanel(panel);
}

TEST_F(Win32Windows, PostedCommandsGoThroughTheLoopUntilQuit) {
  shell::ShellRun run;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  shell::PostCommand(shell::kCommandRun);
  ASSERT_TRUE(PeekMessageA(&msg, display->MainWindow(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(shell::kCommandRun));
  EXPECT_EQ(msg.lParam, 0);
  PostMessageA(display->MainWindow(), WM_QUIT, 5, 0);
  // The command is fetched and dispatched; WM_QUIT, seen by the peek, ends the loop.
  EXPECT_EQ(display->RunMessageLoop(), 5);
  EXPECT_TRUE(run.quitRequested());
  EXPECT_FALSE(PeekMessageA(&msg, display->MainWindow(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Lines wider than their list box can be scrolled to; lines that fit leave the list box
// as its template made it.
std::vector<std::string> panelLines;
std::vector<shell::ListBoxContent> FillLines() {
  shell::ListBoxContent list;
  list.controlId = 949;
  list.lines = panelLines;
  return {list};
}
const shell::PanelDefinition kLinesPanel = {"TEST_PANEL", FillLines, nullptr};

TEST_F(Win32Windows, WideLinesGetAHorizontalScrollRange) {
  std::string wide;
  for (int column = 0; column < 12; ++column) wide += "\t   123456";  // 24 default stops
  // A line that fits the empty list box but not beside its vertical bar.
  std::string nearlyFull;
  {
    panelLines = {};
    HWND panel = static_cast<HWND>(shell::CreatePanel(kLinesPanel));
    ASSERT_NE(panel, nullptr);
    HWND list = GetDlgItem(panel, 949);
    RECT client;
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size = {};
    while (size.cx < client.right - GetSystemMetrics(SM_CXVSCROLL) + 6) {
      nearlyFull += "i";
      GetTextExtentPoint32A(dc, nearlyFull.c_str(), static_cast<int>(nearlyFull.size()), &size);
    }
    ReleaseDC(list, dc);
    ASSERT_LT(size.cx + 4, client.right);
    shell::DestroyPanel(panel);
  }
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool scrolls;
  } cases[] = {
      {"narrow", {" Kbytes\t 1\t 2", "  "}, false},
      {"no lines", {}, false},
      {"one wide line", {" narrow", wide, "  "}, true},
      {"many lines", std::vector<std::string>(40, " narrow"), false},
      {"many wide lines", std::vector<std::string>(40, wide), true},
      {"few nearly full lines", {nearlyFull}, false},
      {"many nearly full lines", std::vector<std::string>(40, nearlyFull), true},
  };
  RECT templateRect = {};
  LONG_PTR templateStyle = 0;
  for (const Case& c : cases) {
    panelLines = c.lines;
    HWND panel = static_cast<HWND>(shell::CreatePanel(kLinesPanel));
    ASSERT_NE(panel, nullptr);
    HWND list = GetDlgItem(panel, 949);
    ASSERT_NE(list, nullptr) << c.name;
    RECT client, rect;
    GetClientRect(list, &client);
    GetWindowRect(list, &rect);
    LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.scrolls) << c.name;
    // More lines than fit can still be reached downwards.
    SCROLLBARINFO vertical{};
    vertical.cbSize = sizeof vertical;
    ASSERT_TRUE(GetScrollBarInfo(list, OBJID_VSCROLL, &vertical)) << c.name;
    EXPECT_EQ((vertical.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0, c.lines.size() > 20) << c.name;
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.lines.size())) << c.name;
    if (!templateStyle) {
      templateRect = rect;
      templateStyle = style;
    }
    // Where a bar was added, the list box is otherwise the template's; only its height
    // may lose up to a line and the bar, as a list box keeps whole lines in view.
    EXPECT_EQ(rect.left, templateRect.left) << c.name;
    EXPECT_EQ(rect.top, templateRect.top) << c.name;
    EXPECT_EQ(rect.right, templateRect.right) << c.name;
    LONG slack = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0) + GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_LE(rect.bottom, templateRect.bottom) << c.name;
    EXPECT_GE(rect.bottom, templateRect.bottom - slack) << c.name;
    // (The scroll-bar bits say only whether a bar is in view.)
    EXPECT_EQ(style & ~(WS_HSCROLL | WS_VSCROLL), templateStyle & ~(WS_HSCROLL | WS_VSCROLL)) << c.name;
    if (c.scrolls) {
      EXPECT_GT(extent, client.right) << c.name;
      // The range reaches the end of the widest line: scrolled fully right, the last
      // figure is in view.
      SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info)) << c.name;
      EXPECT_EQ(info.nMax + 1, extent) << c.name;
      EXPECT_GT(info.nPos, 0) << c.name;
    } else {
      EXPECT_EQ(extent, 0) << c.name;
    }
    shell::DestroyPanel(panel);
  }
  display->DestroyRetiredPanel();
}

// A panel without a command procedure (the running log) leaves WM_COMMAND to the
// dialog manager.
TEST_F(Win32Windows, PanelWithoutProcedureIgnoresCommands) {
  HWND panel = static_cast<HWND>(shell::CreatePanel(kSilentPanel));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(shell::PanelProc(panel, WM_COMMAND, MAKEWPARAM(934, BN_CLICKED), 0), FALSE);
  EXPECT_TRUE(commands.empty());
  shell::DestroyPanel(panel);
}

// The modal About box: a timer pokes it while DialogBoxParamA runs its loop.
int pokeStage = 0;
std::vector<std::string> aboutLog;
void CALLBACK PokeAboutBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowA(nullptr, " About Dunmo");
  if (!box) {
    if (++pokeStage > 100) aboutLog.push_back("never appeared");
    return;
  }
  switch (pokeStage++) {
    case 0:
      SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
      break;
    case 1:
      SendMessageA(box, WM_CLOSE, 0, 0);
      break;
    case 2:
      PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
      break;
    case 3:
      aboutLog.push_back(IsWindow(box) ? "open" : "closed");
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      break;
    default:
      aboutLog.push_back("still open");
      EndDialog(box, IDCANCEL);
  }
}

TEST_F(Win32Windows, AboutBoxClosesOnlyWithOk) {
  pokeStage = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, PokeAboutBox);
  display->ShowAboutBox();
  KillTimer(nullptr, timer);
  EXPECT_EQ(aboutLog, std::vector<std::string>{"open"});
}

TEST_F(Win32Windows, MainWindowHasItsClassAndSize) {
  HWND main = display->MainWindow();
  char name[16] = {};
  GetClassNameA(main, name, sizeof name);
  EXPECT_STREQ(name, "Test");
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
  LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_EQ(style & (WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL), WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL);
  EXPECT_NE(GetMenu(main), nullptr);
  EXPECT_EQ(GetClassLongPtrA(main, GCL_CBWNDEXTRA), 4u);
  EXPECT_EQ(GetClassLongPtrA(main, GCL_CBCLSEXTRA), 0u);
  EXPECT_EQ(GetClassLongPtrA(main, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(GetClassLongPtrA(main, GCLP_HBRBACKGROUND), reinterpret_cast<ULONG_PTR>(GetStockObject(WHITE_BRUSH)));
  EXPECT_NE(GetClassLongPtrA(main, GCLP_HICON), 0u) << "GenericIcon not loaded";
  EXPECT_EQ(GetClassLongPtrA(main, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(shell::MainWindowProc));
  shell::SetMainTitle(" New title");
  char title[32] = {};
  GetWindowTextA(main, title, sizeof title);
  EXPECT_STREQ(title, " New title");
}

TEST_F(Win32Windows, FirstMessageWaitEndsEvenForAHiddenWindow) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  DWORD start = GetTickCount();
  display->DiscardFirstMessage();
  EXPECT_LT(GetTickCount() - start, 5000u);
}

}  // namespace
