// The Win32 display: the main window of class "Test", the panels as modeless dialogs
// from the program's resources, message boxes, the Save dialog and the message loop.
#pragma once

#include <windows.h>

#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

class Win32Display : public Display {
 public:
  Win32Display(HINSTANCE instance, int showCommand);

  PanelHandle CreatePanel(const PanelDefinition& panel) override;
  void DestroyPanel(PanelHandle panel) override;
  void SetMainTitle(const char* title) override;
  void PostCommand(int command) override;
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  bool ShowSaveDialog(char* path, size_t size, const char* initialDir) override;
  short EscapeKeyState() override;

  bool CreateMainWindow(ProgramKind kind, const char* title) override;
  void ShowMainWindow() override;
  void DiscardFirstMessage() override;
  int RunMessageLoop() override;
  void ShowAboutBox() override;
  void Finish() override;
  // On the main window's status line, along its bottom edge.
  void ShowNotice(const std::string& text) override;

  HWND MainWindow() const { return main_; }
  // A destroyed panel stays on screen until the panel that replaces it has been shown
  // (or until the next message box, dialog or message-loop turn), so that a rebuild
  // during a run never leaves the screen without a panel. This ends it now.
  void DestroyRetiredPanel();

 private:
  HINSTANCE instance_;
  int showCommand_;
  HWND main_ = nullptr;
  MSG last_ = {};           // the last message fetched
  HWND retired_ = nullptr;  // a destroyed panel still on screen
};

// The main window's procedure: WM_COMMAND goes to DispatchCommand, WM_DESTROY to
// MainWindowDestroyed; every message then goes on to DefWindowProcA.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The About box: TRUE for WM_INITDIALOG; WM_COMMAND with IDOK ends the box and returns
// TRUE; everything else (the close box's and Escape's IDCANCEL included) returns FALSE.
INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Every panel: WM_INITDIALOG fills the list boxes from the PanelDefinition passed as the
// creation parameter; WM_COMMAND goes to its command procedure (TRUE), or returns FALSE
// when it has none.
INT_PTR CALLBACK PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A MessageBoxA result as the shell reports it: IDYES, IDNO and IDOK stand; anything
// else (-1 or 0 when no box could be shown, IDCANCEL) counts as No for a Yes/No
// question and as OK otherwise.
int MessageBoxAnswer(int result, unsigned style);

}  // namespace shell
