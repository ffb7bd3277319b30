/*
 * Turns recorded frames and tones into text that can be compared. The row builders flatten a
 * frame's cells or pixels into one string a row, and both frame formats are built on them, so JSON
 * and plain text show the same rows. A visitor for each format picks the overload for the kind of
 * frame held. The tone trace is written separately, one line an event in the order given.
 */
#include "machines/sim/record_formats.h"

#include <cstdio>
#include <string_view>

namespace machines::sim {

namespace {

// A character of a text cell as the record shows it: printable ASCII as itself, anything else as
// a blank for code 0 and "." otherwise, so that every row keeps one character a cell.
char shown_character(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  return code == 0 ? ' ' : '.';
}

// Appends each part in turn, never joining parts with + first: GCC 12 at -O3 warns falsely
// (-Wrestrict) about the copy that a string joined at its front makes.
template <typename... Parts>
void append(std::string& text, const Parts&... parts) {
  (text.append(std::string_view(parts)), ...);
}

// Cells are counted from 1 in both directions, while pixels below are counted from 0.
std::vector<std::string> text_rows(const platform::TextFrame& frame) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    std::string text;
    for (int column = 1; column <= frame.width; ++column) {
      text += shown_character(frame.cell(row, column).character);
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

std::vector<std::string> attribute_rows(const platform::TextFrame& frame) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    std::string text;
    for (int column = 1; column <= frame.width; ++column) {
      // Room for two digits and the closing null. Every cell takes two characters, 7 giving "07",
      // so the attribute of column 3 starts at offset 4 of its row.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", frame.cell(row, column).attribute);
      text += hex;
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

// A pixel's value is added to '0', so it reads as a digit only from 0 to 9: 3 gives "3".
std::vector<std::string> pixel_rows(const platform::GraphicsFrame& frame) {
  std::vector<std::string> rows;
  for (int y = 0; y < platform::GraphicsFrame::height; ++y) {
    std::string text;
    for (int x = 0; x < platform::GraphicsFrame::width; ++x)
      text += static_cast<char>('0' + frame.pixel(x, y));
    rows.push_back(std::move(text));
  }
  return rows;
}

// The keys keep the order in which they are set here, since the JSON type is the ordered one.
// "mode" tells a reader which of the two sets of keys follows.
struct FrameJson {
  nlohmann::ordered_json operator()(const platform::TextFrame& frame) const {
    nlohmann::ordered_json json;
    json["mode"] = 0;
    json["width"] = frame.width;
    json["rows"] = platform::TextFrame::rows;
    json["border"] = frame.border;
    json["cursor"] = {{"row", frame.cursor_row},
                      {"column", frame.cursor_column},
                      {"visible", frame.cursor_visible}};
    json["text"] = text_rows(frame);
    json["attributes"] = attribute_rows(frame);
    return json;
  }
  nlohmann::ordered_json operator()(const platform::GraphicsFrame& frame) const {
    nlohmann::ordered_json json;
    json["mode"] = 1;
    json["border"] = frame.border;
    json["palette"] = frame.palette;
    json["pen"] = {{"x", frame.pen_x}, {"y", frame.pen_y}};
    json["attribute"] = frame.drawing_attribute;
    json["pixels"] = pixel_rows(frame);
    return json;
  }
};

// Shorter than the JSON: the cursor's visibility, the pen and the drawing attribute are left out,
// so frames that differ only in these give the same text.
struct FrameText {
  std::string operator()(const platform::TextFrame& frame) const {
    std::string text;
    for (const std::string& row : text_rows(frame)) append(text, row, "\n");
    text += "\n";
    for (const std::string& row : attribute_rows(frame)) append(text, row, "\n");
    append(text, "border ", std::to_string(frame.border), " cursor ",
           std::to_string(frame.cursor_row), " ", std::to_string(frame.cursor_column), "\n");
    return text;
  }
  std::string operator()(const platform::GraphicsFrame& frame) const {
    std::string text;
    for (const std::string& row : pixel_rows(frame)) append(text, row, "\n");
    append(text, "border ", std::to_string(frame.border), " palette");
    for (std::uint8_t colour : frame.palette) append(text, " ", std::to_string(colour));
    text += "\n";
    return text;
  }
};

}  // namespace

nlohmann::ordered_json frame_json(const platform::Frame& frame) {
  return std::visit(FrameJson{}, frame);
}

std::string frame_text(const platform::Frame& frame) {
  return std::visit(FrameText{}, frame);
}

std::string tone_trace_csv(const std::vector<ToneEvent>& tones) {
  // The event's numeric value is the index, so the names must stand in the order of
  // ToneEvent::Kind, and a new kind needs a name here.
  static constexpr const char* event_names[] = {"start", "tone", "end", "cut"};
  std::string csv = "cycle,event,kind,ticks,divisor\n";
  for (const ToneEvent& tone : tones) {
    append(csv, std::to_string(tone.cycle), ",", event_names[static_cast<int>(tone.event)]);
    if (tone.event == ToneEvent::Kind::tone) {
      append(csv, ",", std::to_string(static_cast<int>(tone.kind)), ",", std::to_string(tone.ticks),
             ",", std::to_string(tone.divisor), "\n");
    } else {
      // Only a tone has a kind, ticks and a divisor. The three commas leave those fields empty and
      // keep five columns: a start at cycle 100 gives "100,start,,,".
      csv += ",,,\n";
    }
  }
  return csv;
}

}  // namespace machines::sim
