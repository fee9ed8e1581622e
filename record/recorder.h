// The recorder's steps: recording a frame, playing one back, restoring a
// numbered frame, and the one-shot timer that drives recording and playback.
// Each step re-arms the timer when its work is done, so steps never overlap.
#ifndef REDUDUV_RECORD_RECORDER_H
#define REDUDUV_RECORD_RECORDER_H

// One recording step: the display state into the frame at the head, the
// head on, the timer re-armed; at the end of the tape recording stops
// instead. Always 0.
int RecordFrame();

// One playback step: the frame at the head restored and drawn, the head on,
// the timer re-armed; past the end mark playback stops instead. Always 0.
int PlaybackFrame();

// Restores frame k into the configuration, the view and the selections,
// brings the view-mode choice, the configure window and the selection panel
// up to date and draws it: while saving, into the temporary document (and on
// the canvas). Returns 1, or 0 when the temporary document could not be
// made.
int PlayNumberedFrame(int k);

// Re-establishes the tape's invariants and shows the counters and the
// activity that follows from them in the record window.
void UpdateTapeParameters();

typedef int (*RecorderStep)();

// Arms the one-shot timer: step runs once, frame_time from now. Arming
// replaces a pending step; arming with null disarms.
void Arm_Recorder_Timer(RecorderStep step);
void Disarm_Recorder_Timer();

// The step the timer will run, or null when it is not armed.
RecorderStep Armed_Recorder_Step();

#endif
