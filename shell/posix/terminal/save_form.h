// What the Save dialog holds apart from drawing: the folder it saves in, the name being
// typed with its cursor, and the checks that turn the name into a full path (a name
// typed, a folder that exists, a path that fits) with the message each failure shows.
#pragma once

#include <cstddef>
#include <string>

namespace shell {
namespace terminal {

// The Save dialog's answer to a full path: an absolute name stays as it is, a relative
// one is taken in initialDir (the current directory when initialDir is empty).
std::string ResolveSaveName(const std::string& initialDir, const std::string& name);
// What the Save dialog starts with: a proposed full path opens its own directory with
// its file name; a relative one opens initialDir with the name as it stands.
void SplitProposedName(const std::string& initialDir, const std::string& proposed, std::string& dir, std::string& name);

class SaveForm {
 public:
  // proposed is the name the program offers (a full path or a name in initialDir).
  SaveForm(const std::string& initialDir, const std::string& proposed);

  const std::string& folder() const { return folder_; }
  const std::string& name() const { return name_; }
  size_t cursor() const { return cursor_; }
  // The message of the last check that failed; empty after any edit.
  const std::string& error() const { return error_; }
  void ClearError() { error_.clear(); }

  // Editing at the cursor. Each one clears the message, whether or not it changes the
  // name.
  void MoveLeft();
  void MoveRight();
  void MoveHome();
  void MoveEnd();
  void Backspace();  // the character before the cursor
  void Delete();     // the character at the cursor
  void Clear();
  void Insert(char ch);

  // The full path of the typed name (blanks at its ends dropped) when it is one to save
  // to in at most size bytes with its terminating zero: true, path set; otherwise false
  // with the message set.
  bool Accept(size_t size, std::string& path);

 private:
  std::string folder_;
  std::string name_;
  size_t cursor_ = 0;
  std::string error_;
};

}  // namespace terminal
}  // namespace shell
