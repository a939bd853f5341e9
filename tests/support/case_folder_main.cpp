// The main of every GoogleTest program of the suite. CTest runs each case as a test of
// its own, and cases of one program run side by side in the program's working folder:
// each case therefore runs in a folder of its own under it (named after the case), so
// that the files one case writes (results files appended to by the code under test)
// never meet those of another.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class CaseFolders : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& info) override {
    std::error_code error;
    base_ = std::filesystem::current_path(error);
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
    std::filesystem::create_directories(name, error);
    std::filesystem::current_path(name, error);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code error;
    std::filesystem::current_path(base_, error);
  }

 private:
  std::filesystem::path base_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new CaseFolders);
  return RUN_ALL_TESTS();
}
