// A test's own folder of files, made afresh for each test and removed after it, apart from every
// other test and every other run of the tests on the machine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace support {

class ScratchFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("scratch_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_suite()->name() + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static std::vector<std::uint8_t> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string text_of(const std::string& path) {
    const std::vector<std::uint8_t> bytes = bytes_of(path);
    return {bytes.begin(), bytes.end()};
  }

  std::filesystem::path folder_;
};

}  // namespace support
