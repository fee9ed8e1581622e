// The frame tape and the recorder's state. A frame is a copy of the whole
// display state (configuration, view and every file's selection), so that
// playing it back restores exactly what was on the screen. Frames are
// numbered from 1; slot 0 is never used, so the tape holds frames 1..499.
#ifndef REDUDUV_MODEL_TAPE_H
#define REDUDUV_MODEL_TAPE_H

#include <sys/time.h>

#include <cstdint>

// What the recorder is doing. The canvas refuses navigation while a tape
// section is played back or saved; while recording it is what gets recorded.
enum { RECORD_IDLE = 0, RECORD_RECORDING = 1, RECORD_PLAYING = 2, RECORD_SAVING = 3 };

enum {
  TAPE_SLOTS = 500,  // slot 0 unused: frames 1..499
  MIN_RECORD_FPS = 2,
  MAX_RECORD_FPS = 10,
  DEFAULT_RECORD_FPS = 5,
  FRAME_HEADER_SIZE = 416  // configuration block and view block
};

extern int frame_size;  // FRAME_HEADER_SIZE + 88 per input file
// TAPE_SLOTS x frame_size bytes of frames (each frame's settings beyond
// them are kept beside, as the sections of an extension block); null when
// not allocated.
extern uint8_t *tape;

extern int next_unrecorded_frame;    // frames 1 .. next_unrecorded_frame - 1 exist
extern int record_head_position;     // frame written / read by the next step
extern int record_left_mark;         // first frame of the marked section
extern int record_right_mark;        // last frame of the marked section
extern int record_fps;               // frames per second, 2..10
extern int record_mode;              // RECORD_IDLE ... RECORD_SAVING
extern int pause_mode;               // 1 while recording or playback is paused
extern struct itimerval frame_time;  // one-shot: first expiry only, no repeat

// The recorder as at start: no frame, head and marks on frame 1, 5 frames
// per second, idle and not paused. The tape itself is left as it is.
void Reset_Recorder_State();

// Sets frame_size from number_of_hqms and allocates the tape. Returns 1, or
// 0 with tape null when the memory cannot be had.
int Allocate_Tape();
void Free_Tape();

// The size in bytes of the tape's frames: TAPE_SLOTS x frame_size.
long Tape_Bytes();

// Copies configuration, view and every gui selection and colouring into
// slot k, and back.
// Only frames 1..TAPE_SLOTS-1 of an allocated tape are touched; other k do
// nothing. Loading keeps the live fields of each gui record (dataset,
// buffers, items) and validates what it takes.
void Store_Frame(int k);
void Load_Frame(int k);

// The head on the first free frame at most; the end mark on the last
// recorded frame at most (frame 1 when there is none); the start mark not
// past the end mark.
void Keep_Tape_Invariants();

// The counters after a frame was written at head p: the head moves on, the
// tape grows when p was its first free frame, and an end mark standing just
// before p follows the recording.
void Advance_Record_Head(int p);

// A new frame rate: the tape is taken as empty again.
void Erase_Tape();

// frame_time for the current record_fps: first expiry 1 000 000 / fps
// microseconds, no repeat.
void Set_Frame_Time();

#endif
