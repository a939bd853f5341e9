// The output file's buffer: every byte reaches the file in order, whether or not parts of
// it are written behind (to the disk and out of the system's cache) as it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "report/tool/output_file.h"

namespace {

TEST(FileBufferTest, EveryByteInOrderWithPartsWrittenBehind) {
  const struct {
    int64_t behindFrom, window;
  } cases[] = {{-1, report::FileBuffer::kWindow}, {0, 4096}, {100000, 65536}};
  const std::filesystem::path path = std::filesystem::u8path(testing::TempDir()) / "file_buffer_test.bin";
  std::mt19937 random(7);
  for (const auto& c : cases) {
    FILE* file = std::fopen(path.u8string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    report::FileBuffer buffer;
    buffer.Reset(file, c.behindFrom, c.window);
    std::ostream out(&buffer);
    std::string expected;
    while (expected.size() < 3000000) {
      // Pieces smaller and larger than the buffer, so that both of its paths are taken.
      std::string piece(random() % 200000 + 1, ' ');
      for (char& ch : piece) ch = static_cast<char>(random());
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      expected += piece;
    }
    out.flush();
    EXPECT_TRUE(out.good()) << c.behindFrom;
    EXPECT_EQ(buffer.error(), 0) << c.behindFrom;
    ASSERT_EQ(std::fclose(file), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == expected) << c.behindFrom << ": " << written.size() << " bytes of " << expected.size();
  }
  std::filesystem::remove(path);
}

}  // namespace
