// What the recorder is doing; the canvas refuses navigation while a tape
// section is played back or saved. Until the recorder exists it stays idle.
#ifndef REDUDUV_SHELL_RECORD_MODE_H
#define REDUDUV_SHELL_RECORD_MODE_H

enum { RECORD_IDLE = 0, RECORD_RECORDING = 1, RECORD_PLAYING = 2, RECORD_SAVING = 3 };

extern int record_mode;

#endif
