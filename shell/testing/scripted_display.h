// A display for tests: records what the program shows and answers questions from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/shell.h"

namespace shell {

// What the shell does with a handler's answer, for tests that call a program's
// handlers themselves: Quit ends the current run.
inline void FollowHandler(Next next) {
  if (next == Next::Quit) CurrentRun().RequestQuit();
}

class ScriptedDisplay : public Display {
 public:
  struct Panel {
    const PanelDefinition* definition;
    std::string templateName;
    std::vector<ListBoxContent> contents;  // as filled at creation
    bool open;
  };
  struct Message {
    std::string text, caption;
    unsigned style;
  };

  // Installs itself as the display; the previous one is put back on destruction.
  ScriptedDisplay();
  ~ScriptedDisplay() override;

  // Script: answers for message boxes (default kIdNo for Yes/No, kIdOk otherwise) and
  // for Save dialogs (a path, or an empty text for a cancelled dialog).
  std::deque<int> messageAnswers;
  std::deque<std::string> saveAnswers;
  // What EscapeKeyState returns: bit 15 while Escape is down, bit 0 when it was pressed
  // since the last call (cleared by each call, as GetAsyncKeyState does).
  short escapeState = 0;
  // False to stand for plain mode, where nobody can answer a question.
  bool someoneToAnswer = true;

  // Record.
  std::vector<Panel> panels;  // every panel created, in order
  std::vector<std::string> titles;
  std::vector<int> posted;
  std::vector<Message> messages;
  std::vector<std::string> saveDialogDirs;

  // The panel created last, and whether it is still open.
  const Panel* LastPanel() const { return panels.empty() ? nullptr : &panels.back(); }
  const Panel* OpenPanel(const std::string& templateName) const;
  // Lines of one list box of the last panel (empty if none).
  std::vector<std::string> LastLines(int listId) const;
  // Sends WM_COMMAND to the last panel, as a click does.
  void Click(int control, int code = kNotifyClicked);
  // Hands the posted commands to handler in order, as the message loop would, following
  // its answers (FollowHandler).
  void DeliverPosted(Next (*handler)(int command));

  PanelHandle CreatePanel(const PanelDefinition& panel) override;
  void DestroyPanel(PanelHandle panel) override;
  void SetMainTitle(const char* title) override;
  void PostCommand(int command) override;
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  bool ShowSaveDialog(char* path, size_t size, const char* initialDir) override;
  short EscapeKeyState() override;
  bool SomeoneToAnswer() const override { return someoneToAnswer; }

 private:
  Display* previous_;
};

}  // namespace shell
