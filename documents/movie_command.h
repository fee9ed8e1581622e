// The frame-to-movie converter's command: the user's template with its
// "%" directives replaced, and the movie's name and format it refers to.
#ifndef REDUDUV_DOCUMENTS_MOVIE_COMMAND_H
#define REDUDUV_DOCUMENTS_MOVIE_COMMAND_H

#include <cstddef>

#include "documents/frame_files.h"

enum { MOVIE_TEXT_SIZE = 256 };  // up to 255 characters and the NUL

enum { MOVIE_FORMAT_MPEG = 0, MOVIE_FORMAT_GIF = 1 };

extern const char DEFAULT_RECORD_COMMAND_TEMPLATE[];  // as the record window starts
extern const char DEFAULT_MOVIE_FILENAME[];           // "Noname.mpg"

extern char record_command_template[MOVIE_TEXT_SIZE];
extern char movie_filename[MOVIE_TEXT_SIZE];
extern int movie_format;       // MOVIE_FORMAT_MPEG or MOVIE_FORMAT_GIF
extern FrameFormat frames_as;  // what the frame files are: EPS at first

// Template, movie name, movie format and frame format back to their
// initial values.
void Reset_Movie_Settings();

// Copies text into one of the 256-byte settings, cut at 255 characters.
void Set_Movie_Text(char setting[MOVIE_TEXT_SIZE], const char *text);

// The longest command that is run: 9999 characters.
enum { CONVERSION_COMMAND_SIZE = 10000 };

enum {
  COMMAND_EXPANDED = 0,
  COMMAND_UNDEFINED_DIRECTIVE = 1,  // a "%" that begins no directive
  COMMAND_TOO_LONG = 2              // the expansion needs more than 9999 characters
};

// Expands template_text into command (CONVERSION_COMMAND_SIZE bytes) left
// to right. Text up to a "%" is copied; at a "%" the first directive whose
// name the text begins with is replaced:
//   %delay   100 / fps, the pause between frames in hundredths of a second
//   %fps     fps
//   %frames  ".%04d.ps " for every frame first..last (".%04d.png " when
//            frames is FRAMES_PNG)
//   %format  "MPG" (format 0), "GIF" (format 1), nothing otherwise
//   %movie   movie as one single-quoted shell word; the command ends there
// Returns COMMAND_EXPANDED, or one of the failures with command holding
// whatever was expanded before it (always terminated, never overrun).
int Expand_Conversion_Command(const char *template_text, int fps, int first, int last, int format,
                              const char *movie, char command[CONVERSION_COMMAND_SIZE],
                              FrameFormat frames = FRAMES_EPS);

// text as one word for the POSIX shell: enclosed in single quotes, every
// single quote inside written as '\''. Appended to out (size bytes in all,
// holding a terminated string); returns false, leaving out unchanged, when
// it does not fit.
bool Append_Shell_Word(const char *text, char *out, size_t size);

#endif
