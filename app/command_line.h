// The command line: options, help and version texts, and the loading of
// every named dataset as soon as its name is met.
#ifndef REDUDUV_APP_COMMAND_LINE_H
#define REDUDUV_APP_COMMAND_LINE_H

#include "model/startup.h"

void Usage();
void Version();

// Parses the words left to right, loading each dataset file as it is met,
// and reads one dataset from standard input when no file was named. Returns
// 1 when the viewer may start; 0 after the help, the version or an error
// message has been printed (the process then ends with
// START_UP_FAILURE_STATUS).
int Load_Command_Line(int argc, char **argv);

// Called with the document's name as soon as -p or -P has named it, before
// the datasets that follow are read (the document's writer may prepare
// meanwhile); none when null.
extern void (*batch_document_named)(const char *name);

// Releases every loaded dataset and the start-up arrays.
void Release_Datasets();

// Reads a -d / -s number: optional blanks, an optional sign and the digits
// that follow; anything after them is ignored and a word without leading
// digits gives 0. Values beyond the int range saturate.
int Parse_Leading_Int(const char *word);

// Matches "Mode=%d:X=%d:Y=%d:Z=%d:Method=%d:Color=%d" (keys exactly, numbers
// with optional leading blanks, anything after the sixth number ignored).
// Returns 1 and fills values[6] on a match.
int Parse_Batch_Request(const char *text, int values[6]);

#endif
