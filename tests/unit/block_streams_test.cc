// The two ends of a streaming export: a file read a block ahead on a second thread, and output
// written a block behind on another. Both must hand the bytes over whole and in order, and a
// failure must reach the caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "files/read_ahead_file.hh"
#include "files/run_time_error.hh"
#include "cli/cli_error.hh"
#include "cli/output.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva {
namespace {

using test::TempDir;

// Bytes that tell where they stand: record k holds k in every byte of its number.
std::string Numbered(size_t records, size_t record_bytes) {
  std::string bytes;
  for (size_t k = 0; k < records; ++k)
    bytes += std::string(record_bytes, static_cast<char>(k % 251));
  return bytes;
}

TEST(ReadAheadFileTest, HandsOutWholeRecordsInOrderAcrossBlocks) {
  TempDir dir;
  struct Case {
    size_t records;
    size_t record_bytes;
    size_t loose_bytes;  // a cut record at the end, never handed out
  };
  const Case cases[] = {{0, 1152, 0}, {1, 1152, 0}, {2000, 1152, 500}, {20000, 128, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string whole = Numbered(c.records, c.record_bytes);
    dir.WriteFile("f", whole + std::string(c.loose_bytes, 'x'));
    ReadAheadFile file("f", c.record_bytes);
    std::string read;
    for (auto block = file.Next(); !block.empty(); block = file.Next()) {
      EXPECT_EQ(block.size() % c.record_bytes, 0u);
      read.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    EXPECT_EQ(read, whole);
    EXPECT_TRUE(file.Next().empty());  // and stays at the end
  }
  try {
    ReadAheadFile missing("fehlt", 128);
    FAIL() << "a missing file was opened";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, 2);
  }
}

TEST(BlockOutputTest, WritesEverythingInOrderAndReportsAFailedWrite) {
  TempDir dir;
  const std::string expected = Numbered(30000, 100);  // about three blocks
  {
    const int fd = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    cli::BlockOutput out(fd, "out");
    for (size_t at = 0; at < expected.size(); at += 100) out.Put(expected.substr(at, 100));
    out.Flush();
    ::close(fd);
  }
  EXPECT_EQ(dir.ReadFile("out"), expected);

  const int read_only = ::open("out", O_RDONLY);
  ASSERT_GE(read_only, 0);
  cli::BlockOutput out(read_only, "out");
  EXPECT_THROW(
      {
        for (size_t at = 0; at < expected.size(); at += 100) out.Put(expected.substr(at, 100));
        out.Flush();
      },
      cli::CliError);
  ::close(read_only);
}

}  // namespace
}  // namespace bukiva
