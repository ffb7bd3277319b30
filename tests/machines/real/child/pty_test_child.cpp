// A child program for the tests of programs on a terminal of their own. It is started as a
// command processor is, with "/C" and a command; the command's first word says what it does:
//   print TEXT     writes TEXT, with \e for escape, \n for a line end and \\ for a backslash
//   complain TEXT  writes TEXT the same way to its error output
//   echo [ERASE]   writes "prompt: ", reads a line and writes "got [LINE]", or "got end" at the
//                  end of its input; with ERASE (a number) it first makes that its erase character
//   interrupt      writes "waiting", then waits for an interrupt and writes "interrupted"
//   ask-position   asks its terminal where the cursor is and writes "at [ANSWER]"
//   size           writes "size ROWSxCOLUMNS tty yes|no" (whether it has a controlling terminal)
//   flood N        writes N lines "line I" and ends at once
//   linger HANGUP  leaves a child of its own holding the terminal for ten seconds, which ignores
//                  the hang-up when HANGUP is "ignored" and every request to end when it is
//                  "stubborn", writes "parent done PID" and ends
//   stubborn [FILE]  ignores every request to end but SIGKILL, and has a child of its own in its
//                  group that does the same; writes "stubborn PID CHILD" (also into FILE when
//                  given), then "still here" at each interrupt, for ever
//   endless FILE   writes its number into FILE, then becomes four of yes in its group, each writing
//                  "line" without end
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void write_text(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char escaped = text[++i];
    out.push_back(escaped == 'e' ? '\x1b' : escaped == 'n' ? '\n' : escaped);
  }
  return out;
}

int echo(const std::string& erase) {
  if (!erase.empty()) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_cc[VERASE] = static_cast<cc_t>(std::atoi(erase.c_str()));
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  write_text("prompt: ");
  char line[256];
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    write_text("got end\n");
    return 0;
  }
  line[std::strcspn(line, "\n")] = '\0';
  write_text("got [" + std::string(line) + "]\n");
  return 0;
}

void on_interrupt(int) {
  const char text[] = "interrupted\n";
  [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, text, sizeof text - 1);
  _exit(0);
}

int interrupt() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  write_text("waiting\n");
  for (;;) pause();
}

int ask_position() {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  termios raw = modes;
  raw.c_lflag &= ~(ICANON | ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  write_text("\x1b[6n");
  std::string answer;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    if (byte != '\x1b') answer.push_back(byte);
    if (byte == 'R') break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  write_text("at [" + answer + "]");
  return 0;
}

int size() {
  winsize terminal{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &terminal);
  const int controlling = open("/dev/tty", O_RDWR | O_NOCTTY);
  write_text("size " + std::to_string(terminal.ws_row) + "x" + std::to_string(terminal.ws_col) +
             " tty " + (controlling >= 0 ? "yes" : "no"));
  return 0;
}

int flood(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) text += "line " + std::to_string(line) + "\n";
  write_text(text);
  return 0;
}

// The requests to end that a program can refuse.
void refuse_to_end() {
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP})
    signal(signal_number, SIG_IGN);
}

int linger(const std::string& hangup) {
  if (hangup == "ignored") signal(SIGHUP, SIG_IGN);
  if (hangup == "stubborn") refuse_to_end();
  const pid_t descendant = fork();
  if (descendant == 0) {
    sleep(10);
    _exit(0);
  }
  write_text("parent done " + std::to_string(descendant));
  return 0;
}

void say_still_here(int) {
  const char text[] = "still here\r\n";
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, text, sizeof text - 1);
}

int stubborn(const std::string& file) {
  refuse_to_end();
  const pid_t descendant = fork();
  if (descendant == 0) {
    for (;;) pause();
  }
  signal(SIGINT, say_still_here);
  const std::string pids = std::to_string(getpid()) + " " + std::to_string(descendant);
  if (!file.empty()) {
    if (FILE* out = std::fopen(file.c_str(), "w")) {
      std::fputs(pids.c_str(), out);
      std::fclose(out);
    }
  }
  write_text("stubborn " + pids + "\n");
  for (;;) pause();
}

int endless(const std::string& file) {
  if (FILE* out = std::fopen(file.c_str(), "w")) {
    std::fputs(std::to_string(getpid()).c_str(), out);
    std::fclose(out);
  }
  // The flood as programs that flood their output make it, four at once, much faster than its
  // terminal's lines can be read.
  for (int more = 0; more < 3; ++more) {
    if (fork() == 0) break;
  }
  execl("/usr/bin/yes", "yes", "line", static_cast<char*>(nullptr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "/C") != 0) return 2;
  const std::string command = argv[2];
  const std::size_t blank = command.find(' ');
  const std::string verb = command.substr(0, blank);
  const std::string rest = blank == std::string::npos ? "" : command.substr(blank + 1);
  if (verb == "print") write_text(decoded(rest));
  if (verb == "complain") {
    const std::string text = decoded(rest);
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  if (verb == "echo") return echo(rest);
  if (verb == "interrupt") return interrupt();
  if (verb == "ask-position") return ask_position();
  if (verb == "size") return size();
  if (verb == "flood") return flood(std::atoi(rest.c_str()));
  if (verb == "linger") return linger(rest);
  if (verb == "stubborn") return stubborn(rest);
  if (verb == "endless") return endless(rest);
  return 0;
}
