// Fuzz target for the command line. The input is split into words at NUL
// and line-feed bytes (at most 16 words after the program name) and given to
// Load_Command_Line in a working directory that holds two small valid
// datasets, a.hqm and b.hqm, and a broken one, c.hqm; standard input is
// /dev/null. Words holding "/" are refused so that nothing outside that
// directory is read (a word naming /dev/zero would read for ever, as the
// viewer itself would).
//
// A successful parse must leave at least one certified dataset, each named
// by a word of the command line (or read from standard input), sizes the
// windows can take and a terminated output file name; a failed one leaves
// only what Release_Datasets frees. Between runs every start-up global goes
// back to its initial value.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/command_line.h"
#include "model/startup.h"

namespace {

constexpr size_t MAX_WORDS = 16;

const char VALID_HQM[] =
    "HQM 1.0 Layout Dimensions = 3\n"
    "Axis: x Position Integer [0 99] [10 20]\n"
    "Axis: y Position Real [0.0 1.0] [0.25 0.75]\n"
    "Axis: theta Orientation Quantized(Periodic,Uniform) [0 7 0.0 0.5] [0 7]\n"
    "End Dimensions End Layout Data (2 Records) 10 0.25 0 20 0.75 7 End Data\n";
const char SECOND_HQM[] =
    "HQM 1.0 Layout Dimensions = 1 Axis: v Value Real [0 1] [0 1]\n"
    "End Dimensions End Layout Data (1 Records) 0.5 End Data\n";
const char BROKEN_HQM[] =
    "HQM 1.0 Layout Dimensions = 1 Axis: v Value Real [0 1] [0 1]\n"
    "End Dimensions End Layout Data (2 Records) 0.5\n";

int home_directory = -1, run_directory = -1;  // left and entered by every run

char working_directory[] = "/tmp/fuzz_command_line.XXXXXX";

// The working directory goes when the fuzzer ends normally.
void Remove_Working_Directory() {
  std::error_code ignored;
  std::filesystem::remove_all(working_directory, ignored);
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Write(const char *name, const char *text) {
  FILE *f = std::fopen(name, "w");
  Check(f != nullptr);
  Check(std::fputs(text, f) >= 0);
  Check(std::fclose(f) == 0);
}

bool Is_Word(const char *p, const std::vector<char *> &argv) {
  for (char *w : argv)
    if (p == w) return true;
  return false;
}

bool Has_Dash_Word(const std::vector<char *> &argv) {
  for (char *w : argv)
    if (w != nullptr && std::strcmp(w, "-") == 0) return true;
  return false;
}

void Check_Loaded_State(int result, const std::vector<char *> &argv) {
  Check(infp == nullptr);
  if (!result) return;
  Check(number_of_hqms >= 1 && number_of_hqms < static_cast<int>(argv.size()));
  for (int i = 0; i < number_of_hqms; i++) {
    Check(evd[i].certified == 1);
    // Standard input: the only dataset, or one named "-".
    Check(in_file[i] == nullptr ? number_of_hqms == 1 || Has_Dash_Word(argv)
                                : Is_Word(in_file[i], argv));
  }
  Check(graphic_display_size >= 1 && graphic_display_size <= 32767);
  Check(selection_panel_width >= 1 && selection_panel_width <= 32767);
  Check(std::memchr(batch.OutFile, '\0', sizeof batch.OutFile) != nullptr);
  Check(CLI_config_file_name == nullptr || Is_Word(CLI_config_file_name, argv));
  Check(initial_cnf_file == CLI_config_file_name ||
        (CLI_config_file_name == nullptr && std::strcmp(initial_cnf_file, "reduduv.cnf") == 0));
}

void Reset_Start_Up_Globals() {
  Release_Datasets();
  Check(evd == nullptr && in_file == nullptr && number_of_hqms == 0);
  batch = BatchSpec{};
  batch_on = 0;
  graphic_display_size = 512;
  selection_panel_width = 550;
  CLI_config_file_name = nullptr;
  initial_cnf_file = "reduduv.cnf";
  infp = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Runs enter the directory and leave it again: libFuzzer's own paths are
  // relative to the directory it was started in.
  char *dir = working_directory;
  Check(mkdtemp(dir) != nullptr);
  std::atexit(Remove_Working_Directory);
  home_directory = open(".", O_RDONLY | O_DIRECTORY);
  Check(home_directory >= 0 && chdir(dir) == 0);
  Write("a.hqm", VALID_HQM);
  Write("b.hqm", SECOND_HQM);
  Write("c.hqm", BROKEN_HQM);
  run_directory = open(".", O_RDONLY | O_DIRECTORY);
  Check(run_directory >= 0 && fchdir(home_directory) == 0);
  const int null_input = open("/dev/null", O_RDONLY);
  Check(null_input >= 0 && dup2(null_input, STDIN_FILENO) == STDIN_FILENO);
  close(null_input);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (std::memchr(data, '/', size)) return 0;
  // The words live in one buffer, each ended by a NUL.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static char program[] = "reduduv";
  std::vector<char *> argv{program};
  size_t start = 0;
  for (size_t k = 0; k < text.size() && argv.size() <= MAX_WORDS; k++) {
    if (text[k] != '\0' && text[k] != '\n') continue;
    text[k] = '\0';
    argv.push_back(&text[start]);
    start = k + 1;
  }
  // The reader of standard input must start afresh every time.
  std::clearerr(stdin);
  std::rewind(stdin);

  const int argc = static_cast<int>(argv.size());
  std::vector<char *> words = argv;
  words.push_back(nullptr);  // argv[argc] is null, as for main
  Check(fchdir(run_directory) == 0);
  const int result = Load_Command_Line(argc, words.data());
  Check(fchdir(home_directory) == 0);
  Check(result == 0 || result == 1);
  Check_Loaded_State(result, argv);
  Reset_Start_Up_Globals();
  return 0;
}
