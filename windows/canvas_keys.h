// The keys of the canvas, while it has the focus: arrows move the view, "+"
// and "-" zoom as the buttons do, Home or "h" shows all the data, "p" and "n"
// (or Alt+Left and Alt+Right) go back and forward through the views. Like the
// mouse, they do nothing while a tape section is played back or saved.
#ifndef REDUDUV_WINDOWS_CANVAS_KEYS_H
#define REDUDUV_WINDOWS_CANVAS_KEYS_H

// key: FLTK's key code (Fl::event_key()); text: the text it types
// (Fl::event_text()); state: the modifiers held (Fl::event_state()).
// True when the key is one of the canvas's, done or ignored.
bool Canvas_Key(int key, const char *text, int state);

#endif
