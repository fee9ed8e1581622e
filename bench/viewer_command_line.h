// The viewer's own command line, for the benchmark programs that build the
// viewer's windows or draw its views.
#ifndef REDUDUV_BENCH_VIEWER_COMMAND_LINE_H
#define REDUDUV_BENCH_VIEWER_COMMAND_LINE_H

#include <string>
#include <vector>

#include "app/command_line.h"

// Loads the datasets of the viewer's own command line, given as the words
// from argv[first] on, as reduduv's start-up does. False (the datasets
// released, the reader's message printed) when it refuses them.
// The start-up keeps pointers into the words (the -c file's name, the output
// name), so they live as long as the program.
inline bool Load_Viewer_Command_Line(int argc, char **argv, int first) {
  static std::vector<std::string> words;
  static std::vector<char *> args;
  words = {"reduduv"};
  for (int i = first; i < argc; i++) words.push_back(argv[i]);
  args.clear();
  for (std::string &w : words) args.push_back(w.data());
  args.push_back(nullptr);
  if (Load_Command_Line(static_cast<int>(words.size()), args.data())) return true;
  Release_Datasets();
  return false;
}

#endif
