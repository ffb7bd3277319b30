// Cycle and calendar arithmetic for clock readings: division and its remainder rounded down for
// counts before the start, the tick grid counted from midnight, days since 1970-01-01 and back,
// weekdays, valid dates.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/machine.h"

namespace platform {

// The quotient rounded down, toward minus infinity: a count before the start (negative) still
// falls into the period it lies in.
constexpr std::int64_t floor_divide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The remainder that goes with floor_divide: how far into its period the count lies, from 0 up
// to the (positive) divisor, for a count before the start too.
constexpr std::int64_t floor_modulo(std::int64_t value, std::int64_t divisor) {
  return value - floor_divide(value, divisor) * divisor;
}

// The first cycle after `after` at which a tick of `period` cycles falls. Ticks are counted from
// the local midnight before the start, as the PC's clock counts them, and the machine started
// `start_time_of_day` cycles after that midnight.
constexpr Cycles next_tick_after(Cycles after, Cycles start_time_of_day, Cycles period) {
  return (floor_divide(after + start_time_of_day, period) + 1) * period - start_time_of_day;
}

inline std::int64_t days_from_civil(int year, int month, int day) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / month / day}.time_since_epoch().count();
}

struct CivilDate {
  int year;
  int month;
  int day;

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

inline CivilDate civil_from_days(std::int64_t days) {
  using namespace std::chrono;
  year_month_day date{sys_days{std::chrono::days{days}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

// 0 Sunday to 6 Saturday.
inline int weekday(int year, int month, int day) {
  using namespace std::chrono;
  return static_cast<int>(
      std::chrono::weekday{sys_days{std::chrono::year{year} / month / day}}.c_encoding());
}

inline bool valid_date(int year, int month, int day) {
  using namespace std::chrono;
  return year_month_day{std::chrono::year{year} / month / day}.ok();
}

// The hundredths of a second since midnight of a clock reading.
inline std::int64_t hundredths_of_day(const LocalTime& time) {
  return ((time.hour * 60LL + time.minute) * 60 + time.second) * 100 + time.hundredths;
}

// The clock reading `hundredths` hundredths of a second into the day `days` after 1970-01-01.
inline LocalTime local_time_of(std::int64_t days, std::int64_t hundredths) {
  const CivilDate date = civil_from_days(days);
  LocalTime time;
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  time.hour = static_cast<int>(hundredths / 360'000);
  time.minute = static_cast<int>(hundredths / 6'000 % 60);
  time.second = static_cast<int>(hundredths / 100 % 60);
  time.hundredths = static_cast<int>(hundredths % 100);
  return time;
}

}  // namespace platform
