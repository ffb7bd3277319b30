// One of the process's standard handles led elsewhere for as long as this lives, then given back
// as it was: to a file of its own, which the test reads after, as a desktop leads standard output
// to its session log; or to a file the test has opened, such as a pipe's end or /dev/null. The C
// streams are flushed at each change, so what was written before goes where it was meant to, and
// what is written meanwhile stays in the file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace machines::real::testing {

class RedirectedHandle {
 public:
  // Leads `handle` to a new, empty file in the temporary folder, named `name` after this
  // process's number, apart from other runs of the tests.
  RedirectedHandle(int handle, const std::string& name)
      : handle_(handle),
        path_(std::filesystem::path(::testing::TempDir()) /
              (std::to_string(::getpid()) + "_" + name)) {
    lead_to(::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  }
  // Leads `handle` to the open file `target`, which it closes: the handle keeps the file open.
  RedirectedHandle(int handle, int target) : handle_(handle) { lead_to(target); }

  RedirectedHandle(const RedirectedHandle&) = delete;
  RedirectedHandle& operator=(const RedirectedHandle&) = delete;

  ~RedirectedHandle() {
    restore();
    if (!path_.empty()) std::filesystem::remove(path_);
  }

  // Gives the handle back as it was; the destructor does it when the test has not.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(nullptr);
    ::dup2(saved_, handle_);
    ::close(saved_);
    saved_ = -1;
  }

  // What the file of its own holds.
  std::string contents() const {
    std::ifstream in(path_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  void lead_to(int target) {
    std::fflush(nullptr);
    saved_ = ::dup(handle_);
    ::dup2(target, handle_);
    ::close(target);
  }

  int handle_;
  std::filesystem::path path_;  // empty when the handle was led to the test's own file
  int saved_ = -1;
};

}  // namespace machines::real::testing
