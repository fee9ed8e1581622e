/*
 * Turns a key press into a view command in two steps: Command_Of picks a Command from the key
 * code, typed text and modifiers without side effects, and Canvas_Key carries it out. The result
 * tells the caller whether the key was taken, so NONE stands for keys that others may still
 * handle.
 */
#include "windows/canvas_keys.h"

#include <FL/Enumerations.H>

#include <cstring>

#include "model/tape.h"
#include "windows/view_commands.h"

namespace {

enum Command { NONE, LEFT, RIGHT, UP, DOWN, ZOOM_IN, ZOOM_OUT, VIEW_ALL, BACK, FORWARD };

Command Command_Of(int key, const char *text, int state) {
  if (state & (FL_CTRL | FL_META)) return NONE;  // left to the toolkit and the window manager
  const bool alt = state & FL_ALT;
  switch (key) {
    case FL_Left:
      return alt ? BACK : LEFT;
    case FL_Right:
      return alt ? FORWARD : RIGHT;
    case FL_Up:
      // Alt+Up and Alt+Down are refused here, not treated as plain arrows, so Canvas_Key returns
      // false for them.
      return alt ? NONE : UP;
    case FL_Down:
      return alt ? NONE : DOWN;
    case FL_Home:
      return VIEW_ALL;
    default:
      break;
  }
  // Empty text and characters of several UTF-8 bytes stop here.
  if (alt || !text || std::strlen(text) != 1) return NONE;
  // By the character typed: "+" is a shifted key on many keyboards, and the
  // keypad's keys type the same characters.
  switch (text[0]) {
    case '+':
      return ZOOM_IN;
    case '-':
      return ZOOM_OUT;
    case 'h':
      return VIEW_ALL;
    case 'p':
      return BACK;
    case 'n':
      return FORWARD;
    default:
      return NONE;
  }
}

}  // namespace

bool Canvas_Key(int key, const char *text, int state) {
  const Command command = Command_Of(key, text, state);
  if (command == NONE) return false;
  // Still true: the key counts as used, so Dispatch_Event does not pass an arrow on to the focused
  // item.
  if (record_mode == RECORD_PLAYING || record_mode == RECORD_SAVING) return true;
  switch (command) {
    case LEFT:
      Step_View(-1, 0);
      break;
    case RIGHT:
      Step_View(1, 0);
      break;
    case UP:
      Step_View(0, -1);
      break;
    case DOWN:
      Step_View(0, 1);
      break;
    case ZOOM_IN:
      Zoom_In();
      break;
    case ZOOM_OUT:
      Zoom_Out();
      break;
    case VIEW_ALL:
      View_All(0);  // "1) Leave aspect ratio as is"
      break;
    case BACK:
      View_Back();
      break;
    case FORWARD:
      View_Forward();
      break;
    case NONE:
      break;
  }
  return true;
}
