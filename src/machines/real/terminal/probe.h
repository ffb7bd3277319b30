// The questions put to the terminal at start and what its answers say: synchronized output,
// sixel pictures (the primary device attributes list 4), the terminal's name and version, whether
// its colour table reaches entry 255, and the kitty graphics protocol (it answers a graphics query
// with OK). The answers come in among the keys the user types, so they are picked out of the byte
// stream here and every other byte goes on to the key decoder untouched, in order.
//
// Every question is asked on the alternate screen, so that whatever a terminal makes of one it
// does not know stays off the user's screen, and the first frame erases it. The first round holds
// only questions that every terminal either answers or ignores whole: control sequences, and the
// colour question only where the terminal's description has colours but too few. The kitty
// question is a string that a terminal which does not parse such strings prints, so it is asked
// only in a second round, of a terminal whose name says it may know the protocol, after the
// first was answered in time: a late answer would otherwise be read as keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machines/real/console/key_decoder.h"

namespace machines::real::terminal {

// Which block symbols a terminal's font is trusted to have.
enum class BlockSymbols {
  cells,      // none: each cell one colour, for a font or character set without block symbols
  quadrants,  // space, full and half blocks and the 2x2 quadrants, which the stock fonts have
  sextants,   // those and the 2x3 sextants, which only some fonts have
};

// The ways the graphics screen can be drawn on a terminal.
enum class PictureWay { none, symbols, sixel, kitty };

// What the terminal can show the graphics screen with.
struct PictureSupport {
  bool sixel = false;
  bool kitty = false;
  BlockSymbols symbols = BlockSymbols::quadrants;
  // Lines of double-width characters (ESC # 6), for the words of a 40-column screen: xterm, by
  // the name it answers with. (rxvt-unicode shows such a line at single width.)
  bool double_width_lines = false;
  friend bool operator==(const PictureSupport&, const PictureSupport&) = default;
};

// What the environment says about the terminal.
struct TerminalEnvironment {
  bool linux_console = false;  // TERM=linux: it shows unknown sequences, so nothing is asked
  bool multiplexer = false;    // inside tmux or screen, which pass no pictures through
  // GREETING_SYMBOLS=sextant or half: the user's word on the font.
  std::optional<BlockSymbols> symbols_asked;
  // GREETING_PICTURE=sixel, kitty or blocks: the user's word on how the graphics screen is drawn.
  std::optional<PictureWay> picture_asked;
  // The terminal's font and character set have the block symbols: not so on the Linux console,
  // whose fonts hold only the full and shaded blocks, nor in a character set other than UTF-8.
  bool block_symbols = true;
  // TERM=xterm-kitty, KITTY_WINDOW_ID or a TERM_PROGRAM that has the kitty graphics protocol.
  bool kitty_named = false;
  // The description's colours are fewer than 256: whether the table reaches 255 is asked.
  bool asks_colour_table = false;
  friend bool operator==(const TerminalEnvironment&, const TerminalEnvironment&) = default;
};
TerminalEnvironment terminal_environment_from(const std::vector<std::string>& entries);

// The first round: the synchronized-output mode (DECRQM 2026), the terminal's name and version
// (XTVERSION), the kitty keyboard protocol's flags, and the primary device attributes, which
// every terminal answers and which so end the round.
inline constexpr std::string_view first_probe_query = "\x1b[?2026$p\x1b[>q\x1b[?u\x1b[c";
// Put before the device attributes where asked: the value of colour table entry 255.
inline constexpr std::string_view colour_table_query = "\x1b]4;255;?\x1b\\";
// The first round's questions for `environment`.
std::string first_probe_questions(const TerminalEnvironment& environment);
// The second round: a kitty graphics query for a one-pixel image, which loads nothing and
// shows nothing, then the device attributes again as the round's end.
inline constexpr std::string_view kitty_probe_query =
    "\x1b_Gi=1,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

// Whether a device attributes report ("?62;4;22c", the bytes after ESC [) lists sixels.
bool attributes_list_sixel(std::string_view report);
// Whether a mode report says synchronized output can be switched.
bool reports_synchronized_output(std::string_view report);
// Whether a report ("?0u", the bytes after ESC [) gives the kitty keyboard protocol's flags: the
// terminal offers the protocol.
bool reports_keyboard_flags(std::string_view report);
// Whether the body of an application program command string (between ESC _ and ESC \) is the
// kitty graphics protocol's answer OK to the query.
bool is_kitty_ok(std::string_view body);
// The name and version in the body of a device control string answering XTVERSION ("XTerm(379)"
// from ">|XTerm(379)"); nothing when it is no such answer.
std::optional<std::string> terminal_version_of(std::string_view body);
// Whether the body of an operating system command string answers the colour table question.
bool is_colour_table_answer(std::string_view body);
// Whether a terminal of that name and version may know the kitty graphics protocol.
bool version_may_know_kitty(std::string_view version);

// Takes the terminal's bytes during the probe, keeps the answers and hands back the keys.
class ProbeListener {
 public:
  using Milliseconds = console::KeyDecoder::Milliseconds;

  // The key presses among `bytes`, which arrived at `now`; answers are kept.
  std::vector<console::KeyEvent> take(std::string_view bytes, console::KeyDecoder& decoder,
                                      Milliseconds now);
  // Ends listening: bytes held back because they might have begun an answer go to the decoder
  // after all, and any keys they make are returned.
  std::vector<console::KeyEvent> finish(console::KeyDecoder& decoder, Milliseconds now);

  // How many device attributes reports have come, one for each round answered.
  int attributes_answers() const { return attributes_answers_; }
  bool synchronized_output() const { return synchronized_output_; }
  bool sixel() const { return sixel_; }
  bool kitty() const { return kitty_; }
  bool colour_table() const { return colour_table_; }
  // The terminal offers the kitty keyboard protocol.
  bool keyboard_enhancement() const { return keyboard_enhancement_; }
  // The terminal's name and version, when it said.
  const std::optional<std::string>& version() const { return version_; }

 private:
  enum class State { ground, escape, command_string, command_string_escape };

  void take_byte(char byte, std::string& passed);
  void end_command_string();
  void keep_answers(std::vector<console::KeyEvent>& events);
  // Whether what has been read of a string may still become one of the answers.
  bool may_be_answer() const;

  State state_ = State::ground;
  char introducer_ = '_';       // the string's kind: '_' (APC), 'P' (DCS) or ']' (OSC)
  std::string command_string_;  // the body of the string read so far
  int attributes_answers_ = 0;
  bool synchronized_output_ = false;
  bool keyboard_enhancement_ = false;
  bool sixel_ = false;
  bool kitty_ = false;
  bool colour_table_ = false;
  std::optional<std::string> version_;
};

// Reads the terminal `fd` into `listener` until one more device attributes report has come or
// `time_out` has passed; the keys typed meanwhile are added to `keys`. Returns whether the
// report came.
bool read_probe_round(int fd, ProbeListener& listener, console::KeyDecoder& decoder,
                      std::vector<console::KeyEvent>& keys, std::chrono::milliseconds time_out);

// Whether the second round, the kitty question, is worth asking.
bool asks_kitty(const TerminalEnvironment& environment, const ProbeListener& first_round);

// What the pictures may use, from the answers and the environment.
PictureSupport picture_support_for(const TerminalEnvironment& environment,
                                   const ProbeListener& answers);

// The size of one character cell in pixels, when the terminal says.
struct CellPixels {
  int width = 0;
  int height = 0;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};
std::optional<CellPixels> terminal_cell_pixels(int fd);

}  // namespace machines::real::terminal
