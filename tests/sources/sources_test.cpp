// Where a picture's bytes come from: memory, a regular file, and a stream
// (a FIFO here) read to its end into memory up to a limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sources/file_source.h"
#include "sources/memory_source.h"
#include "support/program_run.h"
#include "support/temp_tree.h"

namespace halfblock {
namespace {

// A view, not a copy: the text has to outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string asText(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// Everything bytes() gives, a span at a time, each span read whole.
std::string readAll(PictureSource& source) {
  std::string all;
  // bytes() does not move the reading, skip does; without the skip the same span would come back
  // for ever. An empty span marks the end.
  for (auto bytes = source.bytes(); !bytes.empty(); bytes = source.bytes()) {
    all += asText(bytes);
    source.skip(bytes.size());
  }
  return all;
}

// `read` is the text expected, and its length is the count readAt should return.
struct ReadAtCase {
  const char* name;
  std::int64_t offset;
  std::size_t wanted;
  std::string read;
};

TEST(MemorySourceTest, ReadsAtAPlaceWithoutMovingTheReading) {
  const std::string text = "0123456789";
  MemorySource source(bytesOf(text));
  EXPECT_EQ(source.size(), 10);
  // Puts the reading at 2, so the final readAll gives "23456789" only if none of the readAt calls
  // moved it.
  source.skip(2);
  const std::vector<ReadAtCase> cases = {
      {"inside", 3, 4, "3456"},    {"at the end, short", 8, 4, "89"}, {"at the end", 10, 4, ""},
      {"past the end", 12, 4, ""}, {"before the start", -1, 4, ""},
  };
  for (const ReadAtCase& c : cases) {
    std::array<std::uint8_t, 8> buffer{};
    const std::int32_t count = source.readAt(c.offset, std::span(buffer).first(c.wanted));
    // Only the bytes reported as read are compared: offset 8 with 4 wanted gives 2, "89". Places
    // outside the text give a count of 0, not an error.
    EXPECT_EQ(asText(std::span(buffer).first(static_cast<std::size_t>(count))), c.read) << c.name;
  }
  EXPECT_EQ(readAll(source), "23456789");
}

TEST(MemorySourceTest, KeepsTheBytesItIsGiven) {
  MemorySource source(std::vector<std::uint8_t>{'A', 26, 'B'});
  // The literal is in two parts because \x1aB would be read as one hexadecimal escape.
  EXPECT_EQ(readAll(source), std::string("A\x1a"
                                         "B",
                                         3))
      << "byte 26 is a byte like any other";
}

class FileSourceTest : public testing::Test {
 protected:
  // A FIFO in the test's directory, and a thread that writes `bytes` into it.
  std::string fifoWriting(const std::string& bytes) {
    const std::string path = tree_.path("fifo").string();
    // mkfifo fails if the path exists, so a test that calls this twice must remove the old FIFO
    // first.
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category());
    // The reader may stop early: the writer's SIGPIPE is held back.
    writer_ = std::thread([path, bytes] {
      // Opening a FIFO to write waits until it is opened to read, hence the thread. A test must
      // open the returned path, or the join would wait for ever.
      testing_support::writeAndClose(::open(path.c_str(), O_WRONLY | O_CLOEXEC), bytes);
    });
    return path;
  }
  ~FileSourceTest() override {
    // Destroying a thread that is still joinable ends the program, so it is joined here, before
    // the members go.
    if (writer_.joinable()) writer_.join();
  }

  testing_support::TempTree tree_;
  std::thread writer_;
};

TEST_F(FileSourceTest, ARegularFileIsReadWhereItStands) {
  const std::string bytes =
      "ART\x1a"
      "SAUCE";
  tree_.file("art.ans", bytes);
  std::unique_ptr<PictureSource> source = openArtFile(tree_.path("art.ans").string());
  // The type shows which way openArtFile took: a regular file stays a file and is not copied into
  // memory.
  EXPECT_NE(dynamic_cast<FileSource*>(source.get()), nullptr);
  EXPECT_EQ(source->size(), 9);
  std::array<std::uint8_t, 5> tail{};
  // Offset 4 is just past "ART" and byte 26, and the 5 bytes left fill the buffer.
  EXPECT_EQ(source->readAt(4, tail), 5);
  EXPECT_EQ(asText(tail), "SAUCE");
  EXPECT_EQ(readAll(*source), bytes);
  source->close();
}

TEST_F(FileSourceTest, AStreamIsReadToItsEndIntoMemory) {
  std::string bytes;
  // 200,000 bytes need several reads, and the running letters would show a piece that was lost or
  // out of place.
  for (int i = 0; i < 200'000; ++i) bytes += static_cast<char>('a' + i % 26);
  std::unique_ptr<PictureSource> source = openArtFile(fifoWriting(bytes));
  EXPECT_NE(dynamic_cast<MemorySource*>(source.get()), nullptr);
  EXPECT_EQ(source->size(), 200'000) << "the size is known once it has ended";
  std::array<std::uint8_t, 3> tail{};
  EXPECT_EQ(source->readAt(199'997, tail), 3);
  EXPECT_EQ(asText(tail), bytes.substr(199'997));
  EXPECT_EQ(readAll(*source), bytes);
}

struct LimitCase {
  const char* name;
  std::size_t bytes;
  bool tooLong;
};

TEST_F(FileSourceTest, AStreamIsReadUpToItsLimit) {
  constexpr std::size_t kLimit = 100'000;  // past one buffer of 64 KiB
  const std::vector<LimitCase> cases = {
      {"one byte under", kLimit - 1, false},
      {"exactly the limit", kLimit, false},
      {"one byte over", kLimit + 1, true},
      {"far over", 3 * kLimit, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the last round's FIFO; in the first round there is none, and remove does not treat
    // that as an error.
    std::filesystem::remove(tree_.path("fifo"));
    const std::string path = fifoWriting(std::string(c.bytes, 'x'));
    FileSource file(path);
    EXPECT_FALSE(file.regular());
    if (c.tooLong) {
      // Too long a stream throws and gives no shortened result, unlike an archive entry, which is
      // cut.
      EXPECT_THROW(file.readToEnd(kLimit), StreamTooLong);
    } else {
      EXPECT_EQ(file.readToEnd(kLimit).size(), c.bytes);
    }
    // Closed before the join: a writer still blocked on a full FIFO is released only when the read
    // end goes away.
    file.close();
    // Joined in each round, because assigning a new thread over a joinable one ends the program.
    writer_.join();
  }
}

TEST_F(FileSourceTest, AFileThatCannotBeReadThrowsItsError) {
  tree_.directory("folder");
  // Caught by hand, not with EXPECT_THROW, so that the error code can be checked as well as the
  // type.
  try {
    openArtFile(tree_.path("missing.ans").string());
    FAIL() << "a missing file was opened";
  } catch (const std::system_error& failure) {
    EXPECT_EQ(failure.code(), std::errc::no_such_file_or_directory);
  }
  try {
    // POSIX lets a directory be opened for reading, so a successful open is not enough to tell
    // that there is a file to read.
    openArtFile(tree_.path("folder").string());
    FAIL() << "a directory was read";
  } catch (const std::system_error& failure) {
    EXPECT_EQ(failure.code(), std::errc::is_a_directory);
  }
}

}  // namespace
}  // namespace halfblock
