/*
 * Checks `printable_line`, which turns text into one printable line: control bytes and broken
 * UTF-8 become \xNN, a backslash is doubled.
 */
#include "app/command_line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(PrintableLine, ControlCharactersAndBrokenTextAreWrittenOut) {
  struct Case {
    std::string text;
    std::string line;
  };
  // A hex escape swallows every hex digit after it, so "\x9b" closes its literal before the 2. The
  // nul case passes its length, 8, since a plain C string would end at 3.
  const Case cases[] = {
      {"plain words", "plain words"},
      {"two\nlines", "two\\x0Alines"},
      {"tab\tand return\r", "tab\\x09and return\\x0D"},
      {"\x1b[2Jcleared", "\\x1B[2Jcleared"},
      {"bell\x07 and delete\x7f", "bell\\x07 and delete\\x7F"},
      {"a back\\slash", "a back\\\\slash"},
      // UTF-8 stays as it is; its control characters and broken bytes do not.
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"an 8-bit CSI \x9b"
       "2J",
       "an 8-bit CSI \\x9B2J"},
      {"CSI as UTF-8 \xc2\x9b"
       "2J",
       "CSI as UTF-8 \\xC2\\x9B2J"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const Case& test : cases) EXPECT_EQ(printable_line(test.text), test.line) << test.line;
}

}  // namespace
}  // namespace app
