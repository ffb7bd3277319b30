#include "machines/real/child/child_output_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machines::real::child {
namespace {

constexpr int line_width = 80;
const std::string replacement = "\xEF\xBF\xBD";

// What the filter passes on for `output` written at once. Written a byte at a time, and cut in
// two anywhere, it must pass on the same: a unit cut off is held until its rest comes.
std::string filtered(const std::string& output) {
  const std::string whole = ChildOutputFilter(line_width).filter(output);
  ChildOutputFilter bytewise(line_width);
  std::string pieces;
  for (char byte : output) pieces += bytewise.filter(std::string(1, byte));
  EXPECT_EQ(pieces, whole) << "written a byte at a time: " << output;
  // Every place in a short output, a few hundred spread over a long one.
  const std::size_t step = output.size() / 300 + 1;
  for (std::size_t cut = 1; cut < output.size(); cut += step) {
    ChildOutputFilter halves(line_width);
    std::string both = halves.filter(output.substr(0, cut));
    both += halves.filter(output.substr(cut));
    EXPECT_EQ(both, whole) << "cut at " << cut << ": " << output;
  }
  return whole;
}

// An output and what the filter passes on for it.
struct Case {
  std::string output;
  std::string wanted;
};

void expect_filtered(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    EXPECT_EQ(filtered(test.output), test.wanted)
        << test.output.size() << " bytes: " << test.output;
  }
}

// `count` parameters 1, 2, ... joined by ';'.
std::string numbered_parameters(int count) {
  std::string parameters;
  for (int number = 1; number <= count; ++number) {
    if (number > 1) parameters += ';';
    parameters += std::to_string(number);
  }
  return parameters;
}

TEST(ChildOutputFilter, TextControlsAndOrdinarySequencesPassUnchanged) {
  const std::string cases[] = {
      "Current date is Sat 06-01-1985\r\nEnter new date (mm-dd-yy): ",
      "tab\tbell\abackspace\b\x0e\x0f",
      "\xc3\xa9 \xe4\xb8\xad \xe2\x96\x88 \xe2\x98\xba \xf0\x9f\x8e\x84 \xc2\xa0",
      "\x1b[0;1;31;44mred\x1b[m",
      "\x1b[38;2;255;0;0;48;5;17m\x1b[38:2::255:0:0m\x1b[93;104m",
      "\x1b[12;5H\x1b[A\x1b[10C\x1b[2B\x1b[D\x1b[H\x1b[;7f\x1b[5G\x1b[3d",
      "\x1b[2J\x1b[K\x1b[1K\x1b[0J\x1b[5X\x1b[2@\x1b[3P\x1b[L\x1b[M\x1b[S\x1b[T",
      "\x1b[?25l\x1b[?25h\x1b[?1049h\x1b[?7l\x1b[4h\x1b[5;20r\x1b[1 q",
      "\x1b[6n\x1b[c\x1b[>c\x1b[?2026$p\x1b[>4;2m",
      "\x1b"
      "7\x1b"
      "8\x1b(0lqk\x1b(B\x1b#8\x1b=\x1b>\x1bM\x1b"
      "D\x1b"
      "E\x1b"
      "c",
      // As many parameters as the emulator keeps.
      "\x1b[" + numbered_parameters(ChildOutputFilter::most_parameters) + "m",
      "\x1b[1:2:3:4:5:6:7:8;9;10;11;12;13;14;15;16m",
  };
  for (const std::string& output : cases) EXPECT_EQ(filtered(output), output);
}

TEST(ChildOutputFilter, TooManyParametersAreCappedAndRenditionsSplit) {
  expect_filtered({
      // One colour change with 17 parameters: two that together set the same, each colour whole.
      {"\x1b[0;1;3;4;5;7;9;38;2;255;0;0;48;2;0;0;255mX",
       "\x1b[0;1;3;4;5;7;9;38;2;255;0;0m\x1b[48;2;0;0;255mX"},
      {"\x1b[" + numbered_parameters(20) + "m",
       "\x1b[" + numbered_parameters(16) + "m\x1b[17;18;19;20m"},
      {"\x1b[" + numbered_parameters(14) + ";38;5;226;4m",
       "\x1b[" + numbered_parameters(14) + "m\x1b[38;5;226;4m"},
      // A colour that alone has more parameters than the emulator keeps is left out.
      {"\x1b[1;38:2:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16;4m", "\x1b[1;4m"},
      // Any other sequence keeps its first sixteen.
      {"\x1b[" + numbered_parameters(17) + "H", "\x1b[" + numbered_parameters(16) + "H"},
      {"\x1b[?" + numbered_parameters(30) + "h", "\x1b[?" + numbered_parameters(16) + "h"},
      {"\x1b[" + std::string(40, ';') + "r", "\x1b[" + std::string(15, ';') + "r"},
  });
}

TEST(ChildOutputFilter, ARepeatIsWrittenOutAsTheCharactersItRepeats) {
  const std::string wide = "\xe4\xb8\xad";
  expect_filtered({
      {"A\x1b[3b", "AAAA"},
      {"y\x1b[b", "yy"},
      {"y\x1b[0b", "yy"},
      {"\x1b[1;78H" + wide + "\x1b[b", "\x1b[1;78H" + wide + wide},
      {"\xc3\xa9\x1b[2;9b", "\xc3\xa9\xc3\xa9\xc3\xa9"},
      // What was printed last, across controls and sequences.
      {"A\r\n\x1b[31m\x1b[2b", "A\r\n\x1b[31mAA"},
      // Nothing to repeat: nothing.
      {"\x1b[b", ""},
      {"\x1b[5;5H\x1b[4b", "\x1b[5;5H"},
      // No repeat runs past a line's worth.
      {"x\x1b[65535b", "x" + std::string(line_width, 'x')},
      // With a private leader or an intermediate byte it is another sequence.
      {"x\x1b[?2b\x1b[2 b", "x\x1b[?2b\x1b[2 b"},
  });
}

TEST(ChildOutputFilter, StringsAreDroppedWhole) {
  expect_filtered({
      // A device-control query, which the emulator answers wrongly.
      {"\x1bP$q\"p\x1b\\after", "after"},
      {"\x1bP1;2|17/ab\x1b\\x", "x"},
      {"\x1b]0;a title\ax", "x"},
      {"\x1b]2;a title\x1b\\x", "x"},
      {"\x1b_application\x1b\\\x1b^private\x1b\\\x1bXstart\x1b\\x", "x"},
      // Control characters inside one do not act.
      {"\x1b]0;two\r\nlines\ax", "x"},
      // An ESC that is no terminator ends the string and begins a sequence.
      {"\x1b]0;title\x1b[31mx", "\x1b[31mx"},
      {"\x1bPdata\x1b\x1b[Hx", "\x1b[Hx"},
      // Cancel ends one; so does a bell.
      {"\x1bPdata\x18x", "x"},
      {"\x1bPdata\ax", "x"},
      // Left open, it takes all that follows, as on any terminal.
      {"\x1b]0;never ended, " + std::string(5000, 'x'), ""},
      // A terminator with nothing to end.
      {"\x1b\\x", "x"},
  });
}

TEST(ChildOutputFilter, SequencesLongerThanTheBoundAreDroppedWhole) {
  const std::size_t bound = ChildOutputFilter::longest_sequence;
  const std::string longest_rendition = "\x1b[" + std::string(bound - 3, '0') + "m";
  const std::string longest_escape = "\x1b" + std::string(bound - 2, '(') + "B";
  expect_filtered({
      {longest_rendition + "x", longest_rendition + "x"},
      {"\x1b[" + std::string(bound - 2, '0') + "mx", "x"},
      {"\x1b[" + std::string(100000, '1') + "Hx", "x"},
      {longest_escape + "x", longest_escape + "x"},
      {"\x1b" + std::string(bound - 1, '(') + "Bx", "x"},
      {"\x1b[?" + std::string(100000, ' ') + "qx", "x"},
  });
}

TEST(ChildOutputFilter, BrokenSequencesActAsTheEmulatorWouldHaveThem) {
  expect_filtered({
      // A control character acts at once, and the sequence goes on.
      {"\x1b[1\r;2H", "\r\x1b[1;2H"},
      {"\x1b\n7",
       "\n\x1b"
       "7"},
      // ESC begins afresh; cancel and substitute end the sequence and pass.
      {"\x1b[31\x1b[32mx", "\x1b[32mx"},
      {"\x1b[31\x18mx", "\x18mx"},
      {"\x1b(\x1ax", "\x1ax"},
      // After intermediate bytes, the finals that stand for a control sequence or a string
      // still begin one.
      {"\x1b&[" + numbered_parameters(17) + "Hx", "\x1b[" + numbered_parameters(16) + "Hx"},
      {"\x1b(P$q\"p\x1b\\x", "x"},
      {"\x1b#]0;title\ax", "x"},
      // A byte that no sequence goes on with drops it.
      {"\x1b[3<1mx", "1mx"},
      {"\x1b[1 2mx", "mx"},
      {"\x1b[1\xc3\xa9x", replacement + "x"},
      // After ESC it is read afresh.
      {"\x1b\xc3\xa9", "\xc3\xa9"},
      // Delete is nothing anywhere.
      {"a\x7f\x1b[3\x7f"
       "1mb",
       "a\x1b[31mb"},
  });
}

TEST(ChildOutputFilter, TextReachesTheEmulatorAsWholeValidCharacters) {
  expect_filtered({
      // Control characters written as UTF-8 step the emulator's cursor back off the line.
      {"\xc2\x9b\xc2\x80\xc2\x9f", ""},
      {"A\xc2\x85"
       "B",
       "AB"},
      // A character begun before a control character or a sequence ends after it.
      {"\xc2\r\x9b", "\r"},
      {"\xc2\x1b[m\x9b", "\x1b[m"},
      {"\xe4\xb8\r\xad", "\r\xe4\xb8\xad"},
      // No character: the replacement, and the byte that cut one short is read afresh.
      {"\xff", replacement},
      {"\x9b"
       "31m",
       replacement + "31m"},
      {"\xe2\x80"
       "A",
       replacement + "A"},
      {"\xc0\x81", replacement + replacement},
      {"\xed\xa0\x80", replacement + replacement + replacement},
      {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"\xe0\x9f\xbf", replacement + replacement + replacement},
      {"\xf0\x8f\xbf\xbf", replacement + replacement + replacement + replacement},
      {"\xc3\xc3\xa9", replacement + "\xc3\xa9"},
      // A character left unfinished is held.
      {"ab\xe2\x96", "ab"},
  });
}

TEST(ChildOutputFilter, WhatItPassesOnItPassesOnUnchanged) {
  // Nothing the filter writes is a unit it would change: its output is its own fixed point.
  const std::string outputs[] = {
      "\x1b[" + numbered_parameters(40) + "m\x1b[" + numbered_parameters(40) + "H",
      "x\x1b[9b\xc2\x9b\xff\x1bP$q\"p\x1b\\\xe2\x80\x1b[1\r;2H\x1b[3<1m",
  };
  for (const std::string& output : outputs) {
    const std::string once = filtered(output);
    EXPECT_EQ(filtered(once), once);
  }
}

}  // namespace
}  // namespace machines::real::child
