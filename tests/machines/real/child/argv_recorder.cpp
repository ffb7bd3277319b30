// A child program for the tests: writes its arguments, one a line, the value of RECORDER_CHECK
// and whether it started with SIGINT ignored into the file that RECORDER_OUTPUT names.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* output = std::getenv("RECORDER_OUTPUT");
  if (output == nullptr) return 2;
  std::FILE* file = std::fopen(output, "w");
  if (file == nullptr) return 2;
  std::fprintf(file, "%d\n", argc);
  for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
  const char* check = std::getenv("RECORDER_CHECK");
  std::fprintf(file, "%s\n", check != nullptr ? check : "(unset)");
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  std::fprintf(file, "%s\n",
               interrupt.sa_handler == SIG_IGN ? "interrupt ignored" : "interrupt default");
  std::fclose(file);
  return 0;
}
