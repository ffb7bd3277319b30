#include "machines/real/terminal/painter.h"

#include <array>
#include <map>

namespace machines::real::terminal {
using namespace sequences;
namespace {

// A run of blanks is erased in place (ECH) rather than written when that and the move past it are
// shorter; the move is counted as the longest relative one.
constexpr int longest_rewritten_gap = 4;
// At least this many changed cells at a line's end are erased at once (EL) rather than written.
constexpr int fewest_cells_for_line_erase = 3;

int digits(int value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

void append_number(std::string& out, int value) {
  out += std::to_string(value);
}

void append_csi(std::string& out, int count, char final_byte) {
  out += "\x1b[";
  if (count != 1) append_number(out, count);
  out.push_back(final_byte);
}

void append_colour(std::string& out, PenColours colours, bool foreground, int colour) {
  if (colour < 0) {
    out += foreground ? "39" : "49";
    return;
  }
  switch (colours) {
    case PenColours::direct:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, colour >> 16 & 0xFF);
      out.push_back(';');
      append_number(out, colour >> 8 & 0xFF);
      out.push_back(';');
      append_number(out, colour & 0xFF);
      return;
    case PenColours::table256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, colour);
      return;
    case PenColours::table16:
      if (colour >= 8) {
        append_number(out, (foreground ? 90 : 100) + colour - 8);
        return;
      }
      append_number(out, (foreground ? 30 : 40) + colour);
      return;
    case PenColours::table8:
      append_number(out, (foreground ? 30 : 40) + (colour & 7));
      return;
  }
}

}  // namespace

void append_pen_change(std::string& out, PenColours colours, const Pen* from, const Pen& to) {
  if (from != nullptr && *from == to) return;
  const Pen plain;
  // An attribute is switched off by starting from the terminal's own pen: the older terminals
  // that show attributes without colours know no other way.
  const bool reset = from == nullptr || (from->bold && !to.bold) || (from->reverse && !to.reverse);
  const Pen& base = reset ? plain : *from;
  std::string parameters;
  auto add = [&](auto append) {
    if (!parameters.empty()) parameters.push_back(';');
    append();
  };
  if (reset && !(to == plain)) parameters = "0";
  if (to.bold && !base.bold) add([&] { parameters.push_back('1'); });
  if (to.reverse && !base.reverse) add([&] { parameters.push_back('7'); });
  if (to.foreground != base.foreground) {
    add([&] { append_colour(parameters, colours, true, to.foreground); });
  }
  if (to.background != base.background) {
    add([&] { append_colour(parameters, colours, false, to.background); });
  }
  out += "\x1b[";
  out += parameters;
  out.push_back('m');
}

void CellPainter::forget() {
  known_ = false;
  pen_known_ = false;
  cursor_.row = 0;
  cursor_.column = 0;
}

void CellPainter::lose_cursor_and_pen() {
  pen_known_ = false;
  cursor_.row = 0;
  cursor_.column = 0;
}

void CellPainter::forget_row(int row) {
  if (!known_ || row < 1 || row > size_.rows) return;
  // A cell no frame ever shows, so every one of the row differs from what comes.
  const PaintedCell unknown{U'\uFFFF', Pen{-2, -2, false, false}};
  for (int column = 1; column <= size_.columns; ++column) shown_.at(row, column) = unknown;
}

void CellPainter::reset_pen(std::string& out) {
  const Pen plain;
  append_pen_change(out, options_.colours, pen_known_ ? &pen_ : nullptr, plain);
  pen_ = plain;
  pen_known_ = true;
}

void CellPainter::set_pen(std::string& out, const Pen& pen) {
  append_pen_change(out, options_.colours, pen_known_ ? &pen_ : nullptr, pen);
  pen_ = pen;
  pen_known_ = true;
}

void CellPainter::set_blank_pen(std::string& out, const PaintedCell& cell) {
  if (pen_known_ && !pen_.reverse && !cell.pen.reverse && pen_.background == cell.pen.background) {
    return;
  }
  if (pen_known_ && pen_.reverse && cell.pen.reverse && pen_.foreground == cell.pen.foreground) {
    return;
  }
  // The foreground stays as it is: a blank does not show it.
  Pen pen = cell.pen;
  if (pen_known_ && !cell.pen.reverse) {
    pen.foreground = pen_.foreground;
    pen.bold = pen_.bold && !pen_.reverse ? pen_.bold : cell.pen.bold;
  }
  set_pen(out, pen);
}

bool CellPainter::erases(const PaintedCell& blank) const {
  if (!blank.blank() || blank.pen.reverse) return false;
  return options_.erases_in_colour || blank.pen.background < 0;
}

void CellPainter::move_cursor(std::string& out, int row, int column) {
  if (cursor_.row == row && cursor_.column == column) return;
  std::string best;
  append_position(best, row, column);
  auto consider = [&](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  if (row == 1 && column == 1) consider("\x1b[H");
  if (column == 1) {
    std::string home_row = "\x1b[";
    append_number(home_row, row);
    home_row.push_back('H');
    consider(home_row);
  }
  if (cursor_.row > 0 && cursor_.column > 0) {
    const int down = row - cursor_.row;
    const int right = column - cursor_.column;
    // The horizontal part, once the cursor is on the right row.
    auto horizontal = [&](std::string candidate, int from_column) {
      if (column > from_column) append_csi(candidate, column - from_column, 'C');
      if (column < from_column) {
        if (column == 1) {
          candidate.push_back('\r');
        } else {
          append_csi(candidate, from_column - column, 'D');
        }
      }
      return candidate;
    };
    if (down == 0) {
      consider(horizontal({}, cursor_.column));
      std::string absolute = "\x1b[";
      append_number(absolute, column);
      absolute.push_back('G');
      consider(absolute);
    } else {
      std::string vertical;
      append_csi(vertical, down > 0 ? down : -down, down > 0 ? 'B' : 'A');
      consider(horizontal(vertical, cursor_.column));
      if (down > 0 && down <= 2) {
        // A carriage return and line feeds reach the first column of a row below.
        std::string lines = "\r";
        lines.append(static_cast<std::size_t>(down), '\n');
        consider(horizontal(lines, 1));
      }
    }
    (void)right;
  }
  out += best;
  cursor_.row = row;
  cursor_.column = column;
}

void CellPainter::write_cell(std::string& out, int row, int column, const PaintedCell& cell) {
  move_cursor(out, row, column);
  if (cell.blank()) {
    set_blank_pen(out, cell);
    out.push_back(' ');
  } else {
    set_pen(out, cell.pen);
    write_glyph_(out, cell.glyph);
  }
  cursor_.character_written(column, size_.columns);
  shown_.at(row, column) = cell;
}

void CellPainter::erase_all(std::string& out, const CellGrid<PaintedCell>& target) {
  // The screen is erased in the colour most of its cells show, where the terminal erases in
  // colour; else in its own.
  PaintedCell blank;
  if (options_.erases_in_colour) {
    std::map<int, int> counts;
    for (int row = 1; row <= size_.rows; ++row) {
      for (int column = 1; column <= size_.columns; ++column) {
        const PaintedCell& cell = target.at(row, column);
        if (!cell.pen.reverse) ++counts[cell.pen.background];
      }
    }
    int most = 0;
    for (const auto& [colour, count] : counts) {
      if (count > most) {
        most = count;
        blank.pen.background = colour;
      }
    }
  }
  set_blank_pen(out, blank);
  out += "\x1b[2J";
  shown_.reset(size_, blank);
  known_ = true;
}

void CellPainter::paint_row(std::string& out, const CellGrid<PaintedCell>& target, int row) {
  const int columns = size_.columns;
  int first_changed = 0;
  for (int column = 1; column <= columns; ++column) {
    if (!(shown_.at(row, column) == target.at(row, column))) {
      first_changed = column;
      break;
    }
  }
  if (first_changed == 0) return;

  // The line's end erased at once: from the first changed cell of the blanks that end it.
  int tail = columns + 1;
  const PaintedCell& last = target.at(row, columns);
  if (erases(last)) {
    tail = columns;
    while (tail > 1 && target.at(row, tail - 1) == last && erases(target.at(row, tail - 1))) --tail;
  }
  int erase_from = 0;
  int changed_in_tail = 0;
  for (int column = std::max(tail, first_changed); column <= columns; ++column) {
    if (shown_.at(row, column) == target.at(row, column)) continue;
    if (erase_from == 0) erase_from = column;
    ++changed_in_tail;
  }
  const bool erase_tail = changed_in_tail >= fewest_cells_for_line_erase;
  const int end = erase_tail ? erase_from - 1 : columns;

  int column = first_changed;
  while (column <= end) {
    if (shown_.at(row, column) == target.at(row, column)) {
      ++column;
      continue;
    }
    // A run of changed blanks of one colour, erased in place when that is shorter.
    const PaintedCell& cell = target.at(row, column);
    int run = 1;
    if (erases(cell)) {
      while (column + run <= end && target.at(row, column + run) == cell &&
             erases(target.at(row, column + run))) {
        ++run;
      }
    }
    const int erase_cost = 3 + (run > 1 ? digits(run) : 0) + 3 + digits(run);
    if (run > 1 && erase_cost < run) {
      move_cursor(out, row, column);
      set_blank_pen(out, cell);
      append_csi(out, run, 'X');
      for (int at = column; at < column + run; ++at) shown_.at(row, at) = cell;
      column += run;
      continue;
    }
    write_cell(out, row, column, cell);
    ++column;
    // Unchanged cells up to the next change are written over when that is shorter than a move
    // past them and needs no other pen.
    int gap = 0;
    while (column + gap <= end && gap <= longest_rewritten_gap &&
           shown_.at(row, column + gap) == target.at(row, column + gap)) {
      ++gap;
    }
    if (gap == 0 || gap > longest_rewritten_gap || column + gap > end) continue;
    bool cheap = cursor_.column == column;
    for (int at = column; cheap && at < column + gap; ++at) {
      const PaintedCell& kept = target.at(row, at);
      const bool same_pen = kept.blank() ? !pen_.reverse && !kept.pen.reverse &&
                                               pen_.background == kept.pen.background
                                         : kept.pen == pen_;
      cheap = same_pen && kept.glyph < 0x80;
    }
    if (!cheap || gap >= 3 + digits(gap)) continue;
    for (int at = column; at < column + gap; ++at) write_cell(out, row, at, target.at(row, at));
    column += gap;
  }
  if (erase_tail) {
    move_cursor(out, row, erase_from);
    set_blank_pen(out, last);
    out += "\x1b[K";
    for (int at = erase_from; at <= columns; ++at) shown_.at(row, at) = last;
  }
}

void CellPainter::paint(std::string& out, const CellGrid<PaintedCell>& target) {
  erased_ = !known_ || !(target.size() == size_);
  if (erased_) {
    size_ = target.size();
    erase_all(out, target);
  }
  for (int row = 1; row <= size_.rows; ++row) paint_row(out, target, row);
}

}  // namespace machines::real::terminal
