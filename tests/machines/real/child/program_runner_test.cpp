/*
 * The first two tests check, as plain tables, how a command tail becomes an argument list and how
 * an error number becomes a start answer. The others start real files through a ProgramRunner,
 * using a temporary folder made anew for each test. What a started program received is read back
 * from a record file, whose path it finds in its environment. The last test holds the simulator's
 * answer for a file against that of a real start.
 */
#include "machines/real/child/program_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machines/sim/program_file.h"
#include "pty_test_console.h"

namespace machines::real::child {
namespace {

// A carriage return at the end of the tail is dropped, and its absence changes nothing. After "/C
// " the rest becomes one argument even when it is empty, so "/C \r" gives three arguments; a tail
// with another switch, such as "/K DATE", stays whole as a single one.
TEST(ProgramRunner, ArgumentsComeFromTheTail) {
  struct Case {
    const char* tail;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {"", {"C:\\COMMAND.COM"}},
      {"\r", {"C:\\COMMAND.COM"}},
      {"/C DATE\r", {"C:\\COMMAND.COM", "/C", "DATE"}},
      {"/C DATE", {"C:\\COMMAND.COM", "/C", "DATE"}},
      // The text is one argument, blanks, quotes and shell signs untouched.
      {"/C echo 'a b' $HOME; rm x\r", {"C:\\COMMAND.COM", "/C", "echo 'a b' $HOME; rm x"}},
      {"/C \r", {"C:\\COMMAND.COM", "/C", ""}},
      {"/K DATE\r", {"C:\\COMMAND.COM", "/K DATE"}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(program_arguments("C:\\COMMAND.COM", test.tail), test.wanted) << test.tail;
  }
}

// Only the two errors that speak of short resources count as memory; E2BIG, an argument list too
// long, does not.
TEST(ProgramRunner, StartFailuresMeanMemoryOrNotStartable) {
  struct Case {
    int error_number;
    platform::ProgramStart wanted;
  };
  const Case cases[] = {
      {ENOMEM, platform::ProgramStart::not_enough_memory},
      {EAGAIN, platform::ProgramStart::not_enough_memory},
      {ENOENT, platform::ProgramStart::not_startable},
      {EACCES, platform::ProgramStart::not_startable},
      {ENOEXEC, platform::ProgramStart::not_startable},
      {E2BIG, platform::ProgramStart::not_startable},
      {ENOTDIR, platform::ProgramStart::not_startable},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(start_failure_of(test.error_number), test.wanted) << test.error_number;
  }
}

class ProgramRunnerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/program_runner_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    record_ = folder_ + "/record.txt";
    // The variable must be set before a run, since the recorder inherits this process's
    // environment.
    setenv("RECORDER_OUTPUT", record_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("RECORDER_OUTPUT");
    // One test sets this variable; it is removed here so that it does not reach the tests after it
    // in the same process.
    unsetenv("RECORDER_CHECK");
    std::system(("rm -rf " + folder_).c_str());
  }
  std::string read_record() const {
    std::ifstream file(record_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string write_file(const std::string& name, const std::string& contents, mode_t mode) {
    const std::string path = folder_ + "/" + name;
    // The stream is a temporary, closed at the end of this statement. That matters because Linux
    // refuses to execute a file still open for writing. The mode is then set by chmod, which the
    // umask does not alter.
    std::ofstream(path) << contents;
    chmod(path.c_str(), mode);
    return path;
  }
  platform::ProgramStart run(const std::string& path, const std::string& tail) {
    return runner_.run(path, tail, console_, ChildStreams{});
  }

  std::string folder_;
  std::string record_;
  platform::KeyboardBuffer keyboard_;
  // Declared after the keyboard it is given, so the keyboard is built before the runner and
  // destroyed after it.
  ProgramRunner runner_{keyboard_, ProgramDisplay{}};
  GridConsole console_;
};

TEST_F(ProgramRunnerFiles, ChildGetsTheTailAsArgumentsAndTheEnvironmentUnchanged) {
  setenv("RECORDER_CHECK", "unchanged value", 1);
  struct Case {
    const char* tail;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"/C DATE", {"/C", "DATE"}},
      {"/C TIME \"now\" | more\r", {"/C", "TIME \"now\" | more"}},
      {"", {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(run(ARGV_RECORDER, test.tail), platform::ProgramStart::started);
    // The count includes the program's own name: "/C DATE" gives 3, then the recorder's path, "/C"
    // and "DATE" on lines of their own, while an empty tail gives 1 and the path alone.
    std::string wanted = std::to_string(test.arguments.size() + 1) + "\n" + ARGV_RECORDER + "\n";
    for (const std::string& argument : test.arguments) wanted += argument + "\n";
    wanted += "unchanged value\ninterrupt default\n";
    EXPECT_EQ(read_record(), wanted) << test.tail;
  }
}

TEST_F(ProgramRunnerFiles, FilesThatCannotRunAreNotStartable) {
  const std::string plain = write_file("plain.txt", "not a program\n", 0644);
  const std::string garbage = write_file("garbage", "\x01\x02\x03 no program here\n", 0755);
  struct Case {
    const char* name;
    std::string path;
  };
  // Each path fails for its own reason. The backslash is an ordinary character in a Linux file
  // name, so "\COMMAND.COM" is looked up as a name and not as a file in the root folder; the last
  // path goes through a file as if it were a folder.
  const Case cases[] = {
      {"missing", folder_ + "/missing"},
      {"the default processor", "\\COMMAND.COM"},
      {"not executable", plain},
      {"no known format", garbage},
      {"a folder", folder_},
      {"below a file", plain + "/inside"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(run(test.path, "/C DATE\r"), platform::ProgramStart::not_startable) << test.name;
  }
  // The console is not touched for a program that never started.
  EXPECT_FALSE(console_.frame_changed());
}

TEST_F(ProgramRunnerFiles, TheSimulatorAnswersAsTheRealStartDoes) {
  // Each file is started for real, and the simulated machine, which starts nothing, must give
  // the same answer. A script without its "#!" line is the case they once disagreed on.
  const std::string script = write_file("script", "#!/bin/sh\nexit 0\n", 0755);
  struct Case {
    const char* name;
    std::string path;
  };
  // No wanted answers are listed: the real start on this system supplies them, so a failure means
  // that the two disagree, not which of them is wrong.
  const Case cases[] = {
      {"an ELF program", ARGV_RECORDER},
      {"a script", script},
      {"a blank before the interpreter", write_file("blank", "#! /bin/sh\nexit 0\n", 0755)},
      {"a script as the interpreter", write_file("nested", "#!" + script + "\n", 0755)},
      {"no #! line", write_file("no_mark", "exit 0\n", 0755)},
      {"an empty file", write_file("empty", "", 0755)},
      {"an interpreter that is missing", write_file("lost", "#!/no/such/shell\n", 0755)},
      {"a #! line naming nothing", write_file("nothing", "#!\n", 0755)},
      {"a script not executable", write_file("closed", "#!/bin/sh\nexit 0\n", 0644)},
      {"a folder", folder_},
      {"missing", folder_ + "/missing"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(machines::sim::program_start_answer(test.path), run(test.path, "/C DATE"))
        << test.name;
  }
}

}  // namespace
}  // namespace machines::real::child
