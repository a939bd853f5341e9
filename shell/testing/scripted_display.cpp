/*
 * Stands in for a real display by answering the shell's display calls from queues a test fills and
 * logging each panel, title, command, message and Save dialog. Construction makes it the current
 * display, so it must exist before the code under test asks for one. Posted commands wait until
 * the test calls DeliverPosted.
 */
#include "shell/testing/scripted_display.h"

#include <cstdio>

namespace shell {

ScriptedDisplay::ScriptedDisplay() : previous_(CurrentDisplay()) {
  // Up to this many panels, push_back does not reallocate, so pointers from OpenPanel and
  // LastPanel stay valid.
  panels.reserve(10000);
  UseDisplay(this);
}

ScriptedDisplay::~ScriptedDisplay() { UseDisplay(previous_); }

const ScriptedDisplay::Panel* ScriptedDisplay::OpenPanel(const std::string& templateName) const {
  // Searches newest first, so a reopened template yields its latest open instance.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if (it->open && it->templateName == templateName) return &*it;
  return nullptr;
}

std::vector<std::string> ScriptedDisplay::LastLines(int listId) const {
  if (panels.empty()) return {};
  for (const ListBoxContent& list : panels.back().contents)
    if (list.controlId == listId) return list.lines;
  return {};
}

void ScriptedDisplay::Click(int control, int code) {
  if (panels.empty() || !panels.back().definition->command) return;
  panels.back().definition->command(control, code);
}

void ScriptedDisplay::DeliverPosted(Next (*handler)(int command)) {
  while (!posted.empty()) {
    int command = posted.front();
    // Removed before the handler runs, since the handler may post more; those are delivered in
    // this same loop, even after a Quit.
    posted.erase(posted.begin());
    FollowHandler(handler(command));
  }
}

PanelHandle ScriptedDisplay::CreatePanel(const PanelDefinition& panel) {
  Panel p{&panel, panel.templateName, panel.fill ? panel.fill() : std::vector<ListBoxContent>(), true};
  panels.push_back(p);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle is a number, never dereferenced
  return reinterpret_cast<PanelHandle>(panels.size());  // index + 1, never null
}

void ScriptedDisplay::DestroyPanel(PanelHandle panel) {
  // Handle 3 closes panels[2]; the entry stays, so later handles keep their positions.
  size_t index = reinterpret_cast<size_t>(panel);
  if (index >= 1 && index <= panels.size()) panels[index - 1].open = false;
}

void ScriptedDisplay::SetMainTitle(const char* title) { titles.push_back(title); }

void ScriptedDisplay::PostCommand(int command) { posted.push_back(command); }

int ScriptedDisplay::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  messages.push_back(Message{text, caption, style});
  if (!messageAnswers.empty()) {
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  // The low four bits hold the button set: 0x24 (Yes/No with question icon) masks to 0x4 and
  // answers kIdNo.
  return (style & 0xF) == kMbYesNo ? kIdNo : kIdOk;
}

bool ScriptedDisplay::ShowSaveDialog(char* path, size_t size, const char* initialDir) {
  saveDialogDirs.push_back(initialDir ? initialDir : "");
  if (saveAnswers.empty()) return false;
  std::string answer = saveAnswers.front();
  saveAnswers.pop_front();
  if (answer.empty()) return false;
  std::snprintf(path, size, "%s", answer.c_str());
  return true;
}

// As GetAsyncKeyState: the "pressed since the last call" bit is cleared by reading it.
short ScriptedDisplay::EscapeKeyState() {
  short state = escapeState;
  escapeState = static_cast<short>(escapeState & ~1);
  return state;
}

}  // namespace shell
