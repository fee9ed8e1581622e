// The recorder's steps: recording a frame, playing one back, restoring a
// numbered frame, and the one-shot timer that drives recording and playback.
// Each step re-arms the timer when its work is done, so steps never overlap.
#ifndef REDUDUV_WINDOWS_RECORDER_H
#define REDUDUV_WINDOWS_RECORDER_H

// One recording step: the display state into the frame at the head, the
// head on, the timer re-armed; at the end of the tape recording stops
// instead. Always 0.
int RecordFrame();

// One playback step: the frame at the head restored and drawn, the head on,
// the timer re-armed; past the end mark playback stops instead. Always 0.
int PlaybackFrame();

// Restores frame k into the configuration, the view and the selections,
// announces it (the windows bring themselves up to date) and draws it: while saving, into the
// temporary document (and on the canvas). Returns 1, or 0 when the temporary document could not be
// made.
int PlayNumberedFrame(int k);

// Restores frame k and announces it as PlayNumberedFrame does, without
// drawing it anywhere: for a frame then drawn in memory.
void Restore_Frame(int k);

// Re-establishes the tape's invariants and announces the tape's change.
void UpdateTapeParameters();

// What the recorder announces to the windows, which register for it when
// they are made; an announcement nobody registered for is dropped.
typedef void (*RecorderListener)();
// The frame count, the head or a mark moved (the record window shows them).
void On_Tape_Changed(RecorderListener listener);
// Recording reached the end of the tape, or playback the end of the marked
// section: the recorder must stop (the record window's Stop).
void On_Recorder_End(RecorderListener listener);
// A frame replaced the configuration, the view and the selections (the main
// window brings its choices and panels up to date).
void On_Frame_Restored(RecorderListener listener);

typedef int (*RecorderStep)();

// Arms the one-shot timer: step runs once, frame_time from now. Arming
// replaces a pending step; arming with null disarms.
void Arm_Recorder_Timer(RecorderStep step);
void Disarm_Recorder_Timer();

// The step the timer will run, or null when it is not armed.
RecorderStep Armed_Recorder_Step();

#endif
