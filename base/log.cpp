/*
 * Sends a log text to the registered sink and rings the bell, or to standard error while none is
 * set.
 */
#include "base/log.h"

#include <cstdio>

char log_msg[LOG_MSG_SIZE];

static LogWindowSink log_window_sink = nullptr;

void Set_Log_Window(LogWindowSink sink) { log_window_sink = sink; }

void LogMessage(const char *text) {
  if (!log_window_sink) {
    std::fputs(text, stderr);
    return;
  }
  log_window_sink(text);
  Beep();
}

void Beep() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
}
