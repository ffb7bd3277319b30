// greeting in a web page: the program itself, on the page's machine. The page's script calls
// greeting_run for each run, once the user has clicked or pressed a key, with the date and the
// time of day its address names (empty where it names none).
#include <emscripten.h>

#include <exception>
#include <string>

#include "app/clock_texts.h"
#include "greeting/main_sequence.h"
#include "greeting/system.h"
#include "machines/web/browser_page.h"
#include "machines/web/web_machine.h"

namespace {

// What greeting_check_clock and greeting_run give the page's script.
constexpr int run_ended = 0;
constexpr int date_refused = 1;
constexpr int time_refused = 2;
constexpr int lowest_layer_failure = 3;

// The clock at the start: the browser's, with the date and the time of day of the address in
// their place where it gives them.
int clock_at_start(const std::string& date, const std::string& time, platform::LocalTime& start) {
  if (!date.empty() && !app::set_start_date(date, start)) return date_refused;
  if (!time.empty() && !app::parse_time(time, start)) return time_refused;
  return run_ended;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int greeting_check_clock(const char* date, const char* time) {
  // MM-DD names a day of the year the browser's clock reads.
  platform::LocalTime start = machines::web::BrowserPage().local_time();
  return clock_at_start(date, time, start);
}

extern "C" EMSCRIPTEN_KEEPALIVE int greeting_run(const char* date, const char* time) {
  try {
    machines::web::BrowserPage page;
    platform::LocalTime start = page.local_time();
    if (const int refused = clock_at_start(date, time, start)) return refused;
    machines::web::WebMachineOptions options;
    options.start = start;
    // The one picture the greeting draws.
    options.picture_description = "A red and white flag with a red maple leaf";
    machines::web::WebMachine machine(page, options);
    greeting::System system(machine);
    system.run([&] { greeting::run_greeting(system); });
    machine.finish();
    return run_ended;
  } catch (const std::exception&) {
    // Beneath the program's own failures, such as memory running out: the page says so.
    return lowest_layer_failure;
  }
}
