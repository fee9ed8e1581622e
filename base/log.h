// The log: one line of text at a time, appended to the log window of an
// interactive run. Callers end their texts with a line feed.
#ifndef REDUDUV_BASE_LOG_H
#define REDUDUV_BASE_LOG_H

enum { LOG_MSG_SIZE = 256 };
extern char log_msg[LOG_MSG_SIZE];  // scratch buffer for formatting a line

// Where log lines go while a log window exists; null before that.
typedef void (*LogWindowSink)(const char *text);
void Set_Log_Window(LogWindowSink sink);

// Appends text to the log window and rings the bell (BEL on standard output).
// Without a log window (a batch run) the text goes to standard error and no
// bell is rung, so batch output stays clean.
void LogMessage(const char *text);

// Writes one BEL byte to standard output.
void Beep();

#endif
