// Running external programs for printing, previewing and copying documents.
// Commands built from names (a file the user typed) run without a shell, so
// no character of a name can do anything but name a file; commands the user
// typed as commands (a printer command) run through the shell as typed.
#ifndef REDUDUV_DOCUMENTS_COMMAND_RUNNER_H
#define REDUDUV_DOCUMENTS_COMMAND_RUNNER_H

// The result of a program that could not be started at all.
enum { COMMAND_NOT_STARTED = -1 };

// The exit status with which a shell reports a command it could not find
// (127) or could not execute (126).
enum { SHELL_COMMAND_NOT_FOUND = 127, SHELL_COMMAND_NOT_EXECUTABLE = 126 };

// Runs the program argv[0], looked up on PATH, with the null-terminated
// argument list argv, without a shell, and waits for it. Returns its exit
// status (0..255), 128 + the signal number when a signal ended it, or
// COMMAND_NOT_STARTED.
int Run_Program(const char *const argv[]);

// Runs command with "/bin/sh -c" as the standard library's system() does and
// waits for the shell. Returns as Run_Program; COMMAND_NOT_STARTED when no
// shell could be started.
int Run_Shell_Command(const char *command);

// Runs command with "/bin/sh -c" as Run_Shell_Command does, but without
// blocking the caller: while the shell runs, while_running(data) is called
// over and over (it should wait a little each time, for the window system's
// events say). Returns as Run_Shell_Command.
int Run_Shell_Command_Watched(const char *command, void (*while_running)(void *), void *data);

// Whether the shell would find a command of this name (a program on PATH,
// a builtin): what runs a command in the background cannot tell otherwise.
bool Shell_Finds_Command(const char *name);

#endif
