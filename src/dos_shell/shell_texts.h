// The command processor's own wording: its banner, prompts and messages.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dos_shell {

// Short enough for one row of the 40-column screen.
inline constexpr std::string_view banner_text = "Command Processor  Version 1.00";
inline constexpr std::string_view command_prompt = "C:\\>";

inline constexpr std::string_view current_date_label = "Current date is ";
inline constexpr std::string_view new_date_prompt = "Enter new date (mm-dd-yy): ";
inline constexpr std::string_view invalid_date_text = "Invalid date";

inline constexpr std::string_view current_time_label = "Current time is ";
inline constexpr std::string_view new_time_prompt = "Enter new time: ";
inline constexpr std::string_view invalid_time_text = "Invalid time";

inline constexpr std::string_view bad_command_text = "Bad command or file name";
inline constexpr std::string_view interrupted_text = "^C";
// Escape cancels the line being typed: the mark closes the cancelled line on screen.
inline constexpr std::string_view cancelled_line_mark = "\\";

// The command words, compared in upper case.
inline constexpr std::string_view date_command_word = "DATE";
inline constexpr std::string_view time_command_word = "TIME";
inline constexpr std::string_view exit_command_word = "EXIT";

// Sunday first, as platform::weekday counts.
inline constexpr std::array<std::string_view, 7> weekday_names = {"Sun", "Mon", "Tue", "Wed",
                                                                  "Thu", "Fri", "Sat"};

// The longest answers: "mm-dd-yyyy" and "hh:mm:ss.cc"; a command line as long as a tail can be.
inline constexpr std::size_t date_answer_characters = 10;
inline constexpr std::size_t time_answer_characters = 11;
inline constexpr std::size_t command_line_characters = 127;

}  // namespace dos_shell
