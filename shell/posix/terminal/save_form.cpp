/*
 * Turns what is typed in the Save dialog into a full path. The constructor splits the proposal
 * into folder_ and name_, the editing methods change name_ at cursor_, and Accept joins the two
 * again and checks the result against the file system. cursor_ stays between 0 and name_.size(),
 * which the erase and insert calls rely on.
 */
#include "shell/posix/terminal/save_form.h"

#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace terminal {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ResolveSaveName(const std::string& initialDir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  std::string dir = initialDir;
  if (dir.empty()) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) dir = buf;
  }
  if (dir.empty()) return name;
  if (dir.back() != '/') dir.push_back('/');
  return dir + name;
}

void SplitProposedName(const std::string& initialDir, const std::string& proposed, std::string& dir,
                       std::string& name) {
  size_t slash = proposed.rfind('/');
  if (!proposed.empty() && proposed[0] == '/' && slash != std::string::npos) {
    // "/a.txt" has its only slash at 0, so substr would give an empty folder, which the
    // constructor takes as none given.
    dir = slash == 0 ? "/" : proposed.substr(0, slash);
    name = proposed.substr(slash + 1);
    return;
  }
  dir = initialDir;
  name = proposed;
}

SaveForm::SaveForm(const std::string& initialDir, const std::string& proposed) {
  SplitProposedName(initialDir, proposed, folder_, name_);
  // An empty name resolves to the current directory with a slash at its end; the next line drops
  // that slash but keeps a lone "/".
  if (folder_.empty()) folder_ = ResolveSaveName("", "");
  if (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  cursor_ = name_.size();
}

void SaveForm::MoveLeft() {
  error_.clear();
  if (cursor_ > 0) --cursor_;
}

void SaveForm::MoveRight() {
  error_.clear();
  if (cursor_ < name_.size()) ++cursor_;
}

void SaveForm::MoveHome() {
  error_.clear();
  cursor_ = 0;
}

void SaveForm::MoveEnd() {
  error_.clear();
  cursor_ = name_.size();
}

void SaveForm::Backspace() {
  error_.clear();
  if (cursor_ > 0) name_.erase(--cursor_, 1);
}

void SaveForm::Delete() {
  error_.clear();
  if (cursor_ < name_.size()) name_.erase(cursor_, 1);
}

void SaveForm::Clear() {
  error_.clear();
  name_.clear();
  cursor_ = 0;
}

void SaveForm::Insert(char ch) {
  error_.clear();
  name_.insert(cursor_++, 1, ch);
}

bool SaveForm::Accept(size_t size, std::string& path) {
  size_t b = name_.find_first_not_of(' ');
  if (b == std::string::npos) {
    error_ = "Type a file name.";
    return false;
  }
  // A character other than a blank exists here, so the second search succeeds: "  a b " gives b =
  // 2, last 4 and length 3, "a b".
  std::string typed = name_.substr(b, name_.find_last_not_of(' ') - b + 1);
  std::string full = ResolveSaveName(folder_, typed);
  size_t slash = full.rfind('/');
  std::string parent = slash == 0 ? "/" : full.substr(0, slash);
  // The extra one is the terminating zero: a size of 260 takes at most 259 characters.
  if (full.size() + 1 > size) {
    error_ = "The path is too long.";
  } else if (!IsDirectory(parent)) {
    error_ = "No such folder: " + parent;
  } else if (IsDirectory(full)) {
    error_ = "That is a folder; type a file name.";
  } else {
    path = full;
    return true;
  }
  return false;
}

}  // namespace terminal
}  // namespace shell
