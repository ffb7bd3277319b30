#include "machines/real/child/control_sequence.h"

#include <algorithm>
#include <vector>

namespace machines::real::child {

namespace {

bool is_separator(char byte) {
  return byte == ';' || byte == ':';
}

// How many parameters the emulator reads in `parameters`: one more than its separators, since
// it reads one (a left-out one) even where there are none.
int parameter_count(std::string_view parameters) {
  return 1 + static_cast<int>(std::count_if(parameters.begin(), parameters.end(), is_separator));
}

// The bytes of `sequence`, from ESC to its final byte.
std::string sequence_bytes(const ControlSequence& sequence) {
  std::string bytes = "\x1b[";
  bytes += sequence.leader;
  bytes += sequence.parameters;
  bytes += sequence.intermediates;
  bytes += sequence.final_byte;
  return bytes;
}

// The number a parameter's digits spell, held at `largest` once it passes it.
int value_of(std::string_view digits, int largest) {
  int value = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') break;
    value = std::min(largest, value * 10 + (digit - '0'));
  }
  return value;
}

// The parameters split at ';': each part holds one parameter, or several joined by ':'.
std::vector<std::string_view> fields_of(std::string_view parameters) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = parameters.find(';', start);
    fields.push_back(parameters.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// How many of the fields from `first` on one attribute of a rendition takes: a colour named
// by the 256-colour table (38;5;n) takes three, one by its red, green and blue (38;2;r;g;b)
// five, any other attribute one. A colour written with ':' is one field already.
std::size_t attribute_fields(const std::vector<std::string_view>& fields, std::size_t first) {
  const std::string_view field = fields[first];
  if (field.find(':') != std::string_view::npos || first + 1 >= fields.size()) return 1;
  const int attribute = value_of(field, 1000);
  if (attribute != 38 && attribute != 48 && attribute != 58) return 1;
  const std::string_view kind = fields[first + 1];
  if (kind.find(':') != std::string_view::npos) return 1;
  std::size_t wanted = 2;
  if (value_of(kind, 1000) == 5) wanted = 3;
  if (value_of(kind, 1000) == 2) wanted = 5;
  return std::min(wanted, fields.size() - first);
}

std::string split_rendition(const ControlSequence& sequence, int most) {
  const std::vector<std::string_view> fields = fields_of(sequence.parameters);
  std::string bytes;
  std::string parameters;
  int count = 0;
  const auto flush = [&] {
    if (count == 0) return;
    bytes += sequence_bytes({"", parameters, "", 'm'});
    parameters.clear();
    count = 0;
  };
  for (std::size_t first = 0; first < fields.size();) {
    const std::size_t taken = attribute_fields(fields, first);
    int attribute_count = 0;
    for (std::size_t field = first; field < first + taken; ++field) {
      attribute_count += parameter_count(fields[field]);
    }
    if (attribute_count <= most) {
      if (count + attribute_count > most) flush();
      for (std::size_t field = first; field < first + taken; ++field) {
        if (count > 0) parameters += ';';
        parameters += fields[field];
        count += parameter_count(fields[field]);
      }
    }
    first += taken;
  }
  flush();
  return bytes;
}

}  // namespace

int first_parameter(std::string_view parameters, int left_out, int largest) {
  const int value = value_of(parameters, largest);
  return value == 0 ? std::min(left_out, largest) : value;
}

std::string with_parameters_capped(const ControlSequence& sequence, int most) {
  if (parameter_count(sequence.parameters) <= most) return sequence_bytes(sequence);
  if (sequence.final_byte == 'm' && sequence.leader.empty() && sequence.intermediates.empty()) {
    return split_rendition(sequence, most);
  }
  ControlSequence capped = sequence;
  int separators = 0;
  for (std::size_t at = 0; at < sequence.parameters.size(); ++at) {
    if (is_separator(sequence.parameters[at]) && ++separators == most) {
      capped.parameters = sequence.parameters.substr(0, at);
      break;
    }
  }
  return sequence_bytes(capped);
}

}  // namespace machines::real::child
