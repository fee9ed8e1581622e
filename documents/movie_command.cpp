/*
 * Holds the movie settings and turns a command template into the shell command that converts the
 * frame files into a movie. Expand_Conversion_Command copies the template piece by piece into a
 * Command, which guards the fixed buffer, and replaces each directive found by Directive_At. The
 * movie's name goes in last, quoted by Append_Shell_Word, and ends the expansion.
 */
#include "documents/movie_command.h"

#include <cstdio>
#include <cstring>

#include "documents/frame_files.h"

// reduduv-convert takes convert's arguments and rasterises EPS frames itself
// first: ImageMagick's usual security policy refuses EPS input.
#define INITIAL_TEMPLATE "reduduv-convert -delay %delay %frames %format:%movie"
#define INITIAL_MOVIE "Noname.mpg"

const char DEFAULT_RECORD_COMMAND_TEMPLATE[] = INITIAL_TEMPLATE;
const char DEFAULT_MOVIE_FILENAME[] = INITIAL_MOVIE;

// Initialised from the same literals as the defaults, so the program starts with what
// Reset_Movie_Settings restores.
char record_command_template[MOVIE_TEXT_SIZE] = INITIAL_TEMPLATE;
char movie_filename[MOVIE_TEXT_SIZE] = INITIAL_MOVIE;
int movie_format = MOVIE_FORMAT_MPEG;
FrameFormat frames_as = FRAMES_EPS;

// A null text empties the setting; a longer one is cut to MOVIE_TEXT_SIZE - 1 characters.
void Set_Movie_Text(char setting[MOVIE_TEXT_SIZE], const char *text) {
  std::snprintf(setting, MOVIE_TEXT_SIZE, "%s", text ? text : "");
}

void Reset_Movie_Settings() {
  Set_Movie_Text(record_command_template, DEFAULT_RECORD_COMMAND_TEMPLATE);
  Set_Movie_Text(movie_filename, DEFAULT_MOVIE_FILENAME);
  movie_format = MOVIE_FORMAT_MPEG;
  frames_as = FRAMES_EPS;
}

namespace {

// The growing command: every append either fits whole or marks the command
// too long, and the buffer always holds a terminated string.
struct Command {
  char *text;
  size_t size;
  size_t length;
  bool too_long;

  void Append(const char *s, size_t n) {
    // After one piece has failed to fit, shorter ones are refused too, so the text never has a gap
    // in it.
    if (too_long) return;
    // Equality is refused because the terminator needs a byte: with size 8 and length 5, two more
    // characters fit and three do not.
    if (length + n >= size) {
      too_long = true;
      return;
    }
    std::memcpy(text + length, s, n);
    length += n;
    text[length] = '\0';
  }
  void Append(const char *s) { Append(s, std::strlen(s)); }
  void Append_Int(int v) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", v);
    Append(digits);
  }
};

enum Directive { DELAY, FPS, FRAMES, FORMAT, MOVIE, UNDEFINED };

// Names matched by prefix, in this order: "%fps" is tried before "%frames".
Directive Directive_At(const char *p, size_t *name_length) {
  static const struct {
    const char *name;
    Directive directive;
  } kDirectives[] = {{"%delay", DELAY},
                     {"%fps", FPS},
                     {"%frames", FRAMES},
                     {"%format", FORMAT},
                     {"%movie", MOVIE}};
  for (const auto &d : kDirectives) {
    const size_t n = std::strlen(d.name);
    if (std::strncmp(p, d.name, n) == 0) {
      *name_length = n;
      return d.directive;
    }
  }
  return UNDEFINED;
}

}  // namespace

// Appends to the terminated string already in out, or restores that string when the word does not
// fit. Each quote in the text closes the word, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
bool Append_Shell_Word(const char *text, char *out, size_t size) {
  const size_t start = std::strlen(out);
  Command c{out, size, start, false};
  c.Append("'");
  for (const char *p = text; *p; p++) {
    if (*p == '\'')
      c.Append("'\\''");
    else
      c.Append(p, 1);
  }
  c.Append("'");
  if (c.too_long) {
    out[start] = '\0';
    return false;
  }
  return true;
}

// With the default template, 25 fps and EPS frames 1 to 2, this gives "reduduv-convert -delay 4
// .0001.ps .0002.ps  MPG:'Noname.mpg'". On failure, command may keep the part expanded so far, so
// the result must be checked before it is used.
int Expand_Conversion_Command(const char *template_text, int fps, int first, int last, int format,
                              const char *movie, char command[CONVERSION_COMMAND_SIZE],
                              FrameFormat frames) {
  command[0] = '\0';
  Command c{command, CONVERSION_COMMAND_SIZE, 0, false};
  const char *p = template_text;
  while (*p) {
    const char *percent = std::strchr(p, '%');
    if (!percent) {
      c.Append(p);
      break;
    }
    c.Append(p, static_cast<size_t>(percent - p));
    if (c.too_long) return COMMAND_TOO_LONG;
    size_t name_length = 0;
    const Directive d = Directive_At(percent, &name_length);
    p = percent + name_length;
    switch (d) {
      case DELAY:
        // Hundredths of a second per frame, rounded down: 30 fps gives 3, and anything above 100
        // fps gives 0.
        c.Append_Int(fps > 0 ? 100 / fps : 0);
        break;
      case FPS:
        c.Append_Int(fps);
        break;
      case FRAMES:
        // An empty range (first above last) adds no names.
        for (int k = first; k <= last && !c.too_long; k++) {
          char name[FRAME_FILE_NAME_SIZE];
          Frame_File_Name(k, name, frames);
          c.Append(name);
          c.Append(" ");
        }
        break;
      case FORMAT:
        if (format == MOVIE_FORMAT_MPEG) c.Append("MPG");
        if (format == MOVIE_FORMAT_GIF) c.Append("GIF");
        break;
      case MOVIE:
        // The movie's name is the last word: the rest of the template is
        // not used.
        return Append_Shell_Word(movie, command, CONVERSION_COMMAND_SIZE) ? COMMAND_EXPANDED
                                                                          : COMMAND_TOO_LONG;
      case UNDEFINED:
        // There is no escape for a percent sign, so "%%" ends up here as well.
        return COMMAND_UNDEFINED_DIRECTIVE;
    }
    if (c.too_long) return COMMAND_TOO_LONG;
  }
  return c.too_long ? COMMAND_TOO_LONG : COMMAND_EXPANDED;
}
