#include "shell/posix/plain_display.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "measure/build_info.h"
#include "measure/progress.h"
#include "platform/interrupt.h"
#include "shell/posix/tab_stops.h"
#include "shell/templates.h"

namespace shell {
namespace posix {

namespace {

// The plain display that shows progress (the one constructed last).
PlainDisplay* progressShown = nullptr;

void OnMeasured(const measure::ProgressStep& step) {
  if (progressShown) progressShown->ShowProgress(measure::ProgressLine(step));
}
void OnRecordEnded(const std::string& line) {
  if (progressShown) progressShown->ShowMessage(line);
}
const measure::ProgressSink kPlainSink = {OnMeasured, OnRecordEnded};

// The length of the well-formed UTF-8 sequence at text[i] that is no control
// character (C1 controls, U+0080 to U+009F, included), or 0.
size_t PrintableSequence(const std::string& text, size_t i) {
  const auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = at(i);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0) return 0;
  // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : lead == 0xC2 ? 0xA0 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return length;
}

// Input as typed, safe to show on a terminal: control characters (escape sequences
// included), bytes that are not UTF-8, the backslash and the double quote written as
// \xNN, \\ and \", everything else as it is.
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (size_t length = c >= 0x80 ? PrintableSequence(text, i) : 0) {
      out.append(text, i, length);
      i += length;
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> PlainLines(const ListBoxContent& list) {
  std::vector<int> stops = TabStopColumns(list.tabStops);
  return ExpandListTabs(list.lines, stops);
}

PlainDisplay::PlainDisplay(int inputFd, FILE* out, FILE* err) : inputFd_(inputFd), out_(out), err_(err) {
  plat::InstallInterruptHandler();
  rewrite_ = err_ && isatty(fileno(err_));
  progressShown = this;
  measure::SetProgressSink(&kPlainSink);
}

PlainDisplay::~PlainDisplay() {
  EndProgressLine();
  if (progressShown == this) {
    progressShown = nullptr;
    measure::SetProgressSink(nullptr);
  }
}

// On a terminal the progress line is rewritten in place (blanks cover what is left of
// a longer line before it); elsewhere every line stands on its own.
void PlainDisplay::ShowProgress(const std::string& line) {
  measured_ = true;
  if (rewrite_) {
    int cover = progressWidth_ > static_cast<int>(line.size()) ? progressWidth_ - static_cast<int>(line.size()) : 0;
    std::fprintf(err_, "\r%s%*s", line.c_str(), cover, "");
    if (cover) std::fprintf(err_, "\r%s", line.c_str());
    progressWidth_ = static_cast<int>(line.size());
  } else {
    std::fprintf(err_, "%s\n", line.c_str());
  }
  std::fflush(err_);
}

void PlainDisplay::ShowMessage(const std::string& text) {
  EndProgressLine();
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

void PlainDisplay::EndProgressLine() {
  if (!progressWidth_) return;
  std::fputc('\n', err_);
  progressWidth_ = 0;
}

bool PlainDisplay::CreateMainWindow(ProgramKind kind, const char*) {
  kind_ = kind;
  return true;
}

PanelHandle PlainDisplay::CreatePanel(const PanelDefinition& panel) {
  open_.emplace_back(new Panel);
  Panel* p = open_.back().get();
  if (panel.fill) p->contents = panel.fill();
  lastPanel_ = p->contents;
  havePanel_ = true;
  return p;
}

// A handle that is not open (destroyed already) is ignored, as DestroyWindow refuses it.
void PlainDisplay::DestroyPanel(PanelHandle panel) {
  for (auto it = open_.begin(); it != open_.end(); ++it)
    if (it->get() == panel) {
      open_.erase(it);
      return;
    }
}

void PlainDisplay::SetMainTitle(const char*) {}

void PlainDisplay::PostCommand(int command) { posted_.push_back(command); }

int PlainDisplay::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  // Nobody can answer: a question takes No, and says so; everything else is acknowledged.
  if ((style & 0xF) == kMbYesNo) {
    ShowMessage(std::string(text ? text : "") + " answered No: no one to answer");
    return kIdNo;
  }
  ShowMessage(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return kIdOk;
}

bool PlainDisplay::ShowSaveDialog(char*, size_t, const char*) {
  ShowMessage("Save dialog cancelled: no terminal to ask for a file name");
  return false;
}

// Plain mode has no Escape key; an interrupt is seen through the platform's flag.
short PlainDisplay::EscapeKeyState() { return 0; }

void PlainDisplay::ShowAboutBox() {
  EndProgressLine();
  const DialogTemplate& about = ResourcesFor(kind_, measure::BuildBits()).aboutBox;
  std::fprintf(err_, "%s\n", about.caption ? about.caption : "");
  for (const ControlTemplate& control : about.controls)
    if (control.type == ControlType::LeftText || control.type == ControlType::CenterText)
      std::fprintf(err_, "%s\n", control.text ? control.text : "");
  std::fflush(err_);
}

void PlainDisplay::DeliverPosted() {
  while (!posted_.empty() && !CurrentRun().quitRequested()) {
    int command = posted_.front();
    posted_.pop_front();
    DispatchCommand(command);
  }
}

// Each byte is looked at once for a line end; pending_ never holds more than one
// line's kept part and one read, whatever the input.
bool PlainDisplay::ReadLine(std::string& line, bool& interrupted) {
  interrupted = false;
  for (;;) {
    size_t newline = pending_.find('\n', scanned_);
    if (newline != std::string::npos) {
      line.assign(pending_, 0, newline);
      pending_.erase(0, newline + 1);
      scanned_ = 0;
      CutLongLine(line);
      return true;
    }
    scanned_ = pending_.size();
    if (pending_.size() > kMaxInputLine) {
      cut_ += pending_.size() - kMaxInputLine;
      pending_.resize(kMaxInputLine);
      scanned_ = kMaxInputLine;
    }
    if (endOfInput_) {
      if (pending_.empty()) return false;
      line.swap(pending_);
      pending_.clear();
      scanned_ = 0;
      CutLongLine(line);
      return true;
    }
    if (plat::InterruptRequested()) {
      // Ctrl-C during a command, or while waiting here: the program ends.
      interrupted = true;
      return false;
    }
    char buf[4096];
    ssize_t got = read(inputFd_, buf, sizeof buf);
    if (got > 0) {
      pending_.append(buf, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      endOfInput_ = true;  // its end, or an unreadable input, which counts as its end
    }
  }
}

void PlainDisplay::CutLongLine(std::string& line) {
  if (line.size() > kMaxInputLine) {
    cut_ += line.size() - kMaxInputLine;
    line.resize(kMaxInputLine);
  }
  if (!cut_) return;
  ShowMessage("Input line of " + std::to_string(line.size() + cut_) + " bytes cut to its first " +
              std::to_string(kMaxInputLine));
  cut_ = 0;
}

// The message loop of plain mode. Commands posted by the program (panel buttons) are
// delivered first, in order. Then every line of standard input is a command number, as
// the menus and buttons would send it: for example "11" runs the tests, "12" saves (in
// the CPU speed test), "1" shows the About box, "9" exits. Blank lines are skipped.
// End of input acts as the Exit command (9); an interrupt (Ctrl-C) while waiting for a
// line acts as closing the main window. Input that ends before any command, when the
// program has measured nothing either (no option a), asked for no run: that is said,
// and the exit status is 2, so that a script is not told that all went well.
int PlainDisplay::RunMessageLoop() {
  int last = 0;
  while (!CurrentRun().quitRequested()) {
    DeliverPosted();
    if (CurrentRun().quitRequested()) break;
    std::string line;
    bool interrupted = false;
    if (!ReadLine(line, interrupted)) {
      if (interrupted) {
        MainWindowDestroyed();
        break;
      }
      if (!commandGiven_ && !measured_) {
        ShowMessage("nothing was measured: give option a, or commands on standard input");
        if (CurrentRun().exitStatus() == 0) CurrentRun().SetExitStatus(2);
      }
      last = kCommandExit;
      DispatchCommand(kCommandExit);
      DeliverPosted();
      // No more input can arrive: the program ends even if Exit left the flag clear.
      CurrentRun().RequestQuit();
      break;
    }
    size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) continue;
    size_t end = line.find_last_not_of(" \t\r");
    std::string word = line.substr(begin, end - begin + 1);
    bool numeric = word.size() <= 9;
    for (char c : word) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
    if (!numeric) {
      ShowMessage("Unknown command \"" + Escaped(word) +
                  "\": type a command number (1 About, 9 Exit, 10 Display Results, 11 Run "
                  "Tests, 12 Save Results)");
      continue;
    }
    last = std::atoi(word.c_str());
    commandGiven_ = true;
    DispatchCommand(last);
  }
  return last;
}

void PlainDisplay::Finish() {
  EndProgressLine();
  std::fflush(err_);
  if (!havePanel_) return;
  for (const ListBoxContent& list : lastPanel_)
    for (const std::string& line : PlainLines(list)) std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

}  // namespace posix
}  // namespace shell
