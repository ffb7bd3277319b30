// greeting-sim's files, written whole or not at all: what is left when the writing succeeds, when
// it fails part way, and when the target is no regular file.
#include "app/sim_output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../support/scratch_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class SimOutputFile : public support::ScratchFolderTest {
 protected:
  static std::string read(const std::string& path) { return text_of(path); }
  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The names in the folder: a temporary left behind would show here.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(SimOutputFile, ANewFileGetsItsBytesAndTheUsualPermissions) {
  const mode_t mask = umask(022);
  EXPECT_EQ(write_whole_file(path("new.txt"), "hello\n"), std::nullopt);
  umask(mask);
  EXPECT_EQ(read(path("new.txt")), "hello\n");
  EXPECT_EQ(fs::status(path("new.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(names(), std::vector<std::string>{"new.txt"});
}

TEST_F(SimOutputFile, AFileReplacedKeepsItsPermissionsAndALinkToItStaysALink) {
  put(path("old.txt"), "old contents, longer than the new\n");
  chmod(path("old.txt").c_str(), 0640);
  fs::create_symlink("old.txt", path("link.txt"));
  EXPECT_EQ(write_whole_file(path("link.txt"), "new\n"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read(path("old.txt")), "new\n");
  EXPECT_EQ(static_cast<unsigned>(fs::status(path("old.txt")).permissions()), 0640u);
  EXPECT_EQ(names(), (std::vector<std::string>{"link.txt", "old.txt"}));
}

TEST_F(SimOutputFile, AFileLeftUnfinishedLeavesTheOldOneAndNoTemporary) {
  put(path("kept.txt"), "kept\n");
  {
    OutputFile file(path("kept.txt"));
    EXPECT_TRUE(file.write("half of it"));
    EXPECT_NE(file.writing_path(), path("kept.txt"));
  }
  EXPECT_EQ(read(path("kept.txt")), "kept\n");
  EXPECT_EQ(names(), std::vector<std::string>{"kept.txt"});
}

TEST_F(SimOutputFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  put(path("old.bin"), "the old file\n");
  // A file size limit makes the disk "full" for this child alone: its writes past the limit
  // fail with EFBIG once the signal that would end it is ignored.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::optional<std::string> error =
        write_whole_file(path("old.bin"), std::string(100'000, 'x'));
    const bool reported = error && *error == "cannot write " + path("old.bin") + ": File too large";
    _exit(reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read(path("old.bin")), "the old file\n");
  EXPECT_EQ(names(), std::vector<std::string>{"old.bin"});
}

TEST_F(SimOutputFile, WhatIsNoRegularFileIsWrittenInPlaceAndItsErrorsReported) {
  fs::create_symlink("/dev/full", path("full.png"));
  fs::create_directory(path("folder"));
  fs::create_symlink("made.txt", path("dangling.txt"));
  struct Case {
    std::string target;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {path("full.png"), "cannot write " + path("full.png") + ": No space left on device"},
      {path("folder"), "cannot write " + path("folder") + ": Is a directory"},
      {path("missing/x.txt"),
       "cannot write " + path("missing/x.txt") + ": No such file or directory"},
      {"/dev/null", std::nullopt},
      {path("dangling.txt"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_whole_file(c.target, "bytes\n"), c.error) << c.target;
  }
  // Nothing the user had is gone: the link to the device, the folder; the link to nothing now
  // names the file made through it.
  EXPECT_TRUE(fs::is_symlink(path("full.png")));
  EXPECT_TRUE(fs::is_directory(path("folder")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(path("dangling.txt")));
  EXPECT_EQ(read(path("made.txt")), "bytes\n");
}

TEST_F(SimOutputFile, AFifoIsWrittenToTheReaderAtItsOtherEnd) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read(path("pipe")); });
  const std::string bytes(200'000, 'z');
  EXPECT_EQ(write_whole_file(path("pipe"), bytes), std::nullopt);
  reader.join();
  EXPECT_EQ(received, bytes);
  EXPECT_EQ(fs::status(path("pipe")).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace app
