// The converter's command: the directives of the template, the quoting of
// the movie's name, undefined directives and the length limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/command_runner.h"
#include "documents/movie_command.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

struct Expansion {
  int result;
  std::string command;
};

Expansion Expand(const std::string &tmpl, int fps, int first, int last, int format = 0,
                 const std::string &movie = "Noname.mpg", FrameFormat frames = FRAMES_EPS) {
  // Guard bytes after the buffer show any write past its end.
  std::vector<char> buffer(CONVERSION_COMMAND_SIZE + 64, '#');
  const int result = Expand_Conversion_Command(tmpl.c_str(), fps, first, last, format,
                                               movie.c_str(), buffer.data(), frames);
  for (size_t k = CONVERSION_COMMAND_SIZE; k < buffer.size(); k++)
    EXPECT_EQ(buffer[k], '#') << "written past the buffer at " << k;
  const void *end = std::memchr(buffer.data(), '\0', CONVERSION_COMMAND_SIZE);
  EXPECT_NE(end, nullptr) << "command not terminated";
  if (!end) return {result, ""};
  return {result, std::string(buffer.data())};
}

TEST(MovieCommand, StartsWithTheDefaults) {
  Reset_Movie_Settings();
  EXPECT_STREQ(record_command_template, "reduduv-convert -delay %delay %frames %format:%movie");
  EXPECT_STREQ(movie_filename, "Noname.mpg");
  EXPECT_EQ(movie_format, MOVIE_FORMAT_MPEG);
  frames_as = FRAMES_PNG;
  Reset_Movie_Settings();
  EXPECT_EQ(frames_as, FRAMES_EPS) << "frames are EPS at first";
  // A setting holds 255 characters at most.
  Set_Movie_Text(movie_filename, std::string(300, 'm').c_str());
  EXPECT_EQ(std::strlen(movie_filename), 255u);
  Reset_Movie_Settings();
}

TEST(MovieCommand, DefaultTemplateOfThreeFrames) {
  const Expansion e = Expand(DEFAULT_RECORD_COMMAND_TEMPLATE, 5, 1, 3);
  EXPECT_EQ(e.result, COMMAND_EXPANDED);
  // Two blanks before MPG: one ends the frame list, one is the template's.
  EXPECT_EQ(e.command, "reduduv-convert -delay 20 .0001.ps .0002.ps .0003.ps  MPG:'Noname.mpg'");
}

// PNG frames: "%frames" names them, nothing else changes.
TEST(MovieCommand, PngFramesAreListedByTheirNames) {
  const struct {
    const char *tmpl;
    int first, last;
    const char *command;
  } cases[] = {
      {DEFAULT_RECORD_COMMAND_TEMPLATE, 1, 3,
       "reduduv-convert -delay 20 .0001.png .0002.png .0003.png  MPG:'Noname.mpg'"},
      {"c %frames", 499, 499, "c .0499.png "},
      {"c %fpsX %framesY", 9, 10, "c 5X .0009.png .0010.png Y"},
  };
  for (const auto &c : cases) {
    const Expansion e = Expand(c.tmpl, 5, c.first, c.last, 0, "Noname.mpg", FRAMES_PNG);
    EXPECT_EQ(e.result, COMMAND_EXPANDED) << c.tmpl;
    EXPECT_EQ(e.command, c.command) << c.tmpl;
  }
  // A frame name is one character longer: 9999 characters hold fewer.
  const std::string tmpl = "c " + std::string(9999 - 2 - 10, 'p') + "%frames";
  EXPECT_EQ(Expand(tmpl, 5, 1, 1, 0, "m", FRAMES_PNG).result, COMMAND_EXPANDED);
  EXPECT_EQ(Expand("p" + tmpl, 5, 1, 1, 0, "m", FRAMES_PNG).result, COMMAND_TOO_LONG);
}

TEST(MovieCommand, DirectivesAreReplaced) {
  const struct {
    const char *tmpl;
    int fps, first, last, format;
    const char *command;
  } cases[] = {
      {"c %delay", 3, 1, 1, 0, "c 33"},
      {"c %delay", 7, 1, 1, 0, "c 14"},
      {"c %delay", 2, 1, 1, 0, "c 50"},
      {"c %delay %fps", 10, 1, 1, 0, "c 10 10"},
      {"c %format %format", 5, 1, 1, 1, "c GIF GIF"},
      {"c [%format]", 5, 1, 1, 2, "c []"},  // no such format: nothing
      {"c %frames", 5, 498, 499, 0, "c .0498.ps .0499.ps "},
      {"c %frames", 5, 7, 7, 0, "c .0007.ps "},
      // Names match as prefixes, in the order delay, fps, frames, format,
      // movie: the rest of the word stays.
      {"c %fpsX %framesY %delays", 4, 1, 2, 0, "c 4X .0001.ps .0002.ps Y 25s"},
      {"no directive at all", 5, 1, 1, 0, "no directive at all"},
      {"", 5, 1, 1, 0, ""},
      // The command ends with the movie's name.
      {"c %movie -quality 90 %bogus", 5, 1, 1, 0, "c 'Noname.mpg'"},
  };
  for (const auto &c : cases) {
    const Expansion e = Expand(c.tmpl, c.fps, c.first, c.last, c.format);
    EXPECT_EQ(e.result, COMMAND_EXPANDED) << c.tmpl;
    EXPECT_EQ(e.command, c.command) << c.tmpl;
  }
}

TEST(MovieCommand, UndefinedDirectivesStopTheExpansion) {
  for (const char *tmpl : {"c %x", "c %", "c %% %movie", "c %Delay %movie", "c %frame %movie",
                           "c %delay %frames %form:%movie", "%"}) {
    EXPECT_EQ(Expand(tmpl, 5, 1, 3).result, COMMAND_UNDEFINED_DIRECTIVE) << tmpl;
  }
}

TEST(MovieCommand, MovieNameIsOneQuotedWord) {
  const struct {
    const char *name, *word;
  } cases[] = {
      {"Noname.mpg", "'Noname.mpg'"},
      {"my movie.mpg", "'my movie.mpg'"},
      {"it's.gif", "'it'\\''s.gif'"},
      {"$(touch x) `touch y`;touch z|\"q\".mpg", "'$(touch x) `touch y`;touch z|\"q\".mpg'"},
      {"''", "''\\'''\\'''"},
      {"", "''"},
  };
  for (const auto &c : cases) {
    const Expansion e = Expand("c %movie", 5, 1, 1, 0, c.name);
    EXPECT_EQ(e.command, std::string("c ") + c.word) << c.name;
  }
}

TEST(MovieCommand, ShellSeesTheNameUnchangedAndRunsNothing) {
  TempDir dir;
  const std::string name = "a b'c\"$(touch x)`touch y`;touch z\\n*.mpg";
  const Expansion ok = Expand("cd " + dir.path() + " && for w in %movie", 5, 1, 1, 0, name);
  ASSERT_EQ(ok.result, COMMAND_EXPANDED);
  const std::string command = ok.command + "; do printf '%s\\n' \"$w\" > words; done";
  ASSERT_EQ(Run_Shell_Command(command.c_str()), 0) << command;
  EXPECT_SAME_TEXT(Read_File(dir / "words"), name + "\n") << "one word, unchanged";
  for (const char *made : {"x", "y", "z"})
    EXPECT_NE(access((dir / made).c_str(), F_OK), 0) << made << " was created";
}

// "c " and one frame name with its blank take 2 + 9 characters; padding
// brings the command to exactly the length asked for.
std::string Template_Of_Length(size_t length) {
  return "c " + std::string(length - 2 - 9, 'p') + "%frames";
}

TEST(MovieCommand, CommandsUpTo9999CharactersAreBuilt) {
  const Expansion fits = Expand(Template_Of_Length(9999), 5, 1, 1);
  EXPECT_EQ(fits.result, COMMAND_EXPANDED);
  EXPECT_EQ(fits.command.size(), 9999u);

  const Expansion over = Expand(Template_Of_Length(10000), 5, 1, 1);
  EXPECT_EQ(over.result, COMMAND_TOO_LONG);
  EXPECT_LT(over.command.size(), 10000u);

  // The same boundary reached by the quoted movie name.
  const std::string tmpl = "c " + std::string(9999 - 2 - 12, 'p') + "%movie";
  EXPECT_EQ(Expand(tmpl, 5, 1, 1).result, COMMAND_EXPANDED);
  EXPECT_EQ(Expand(tmpl + "ignored", 5, 1, 1).command.size(), 9999u);
  EXPECT_EQ(Expand("p" + tmpl, 5, 1, 1).result, COMMAND_TOO_LONG);
  // Text alone past the limit: the name that would still fit is not added.
  EXPECT_EQ(Expand(std::string(10005, 't') + "%movie", 5, 1, 1).result, COMMAND_TOO_LONG);
  EXPECT_EQ(Expand(std::string(10005, 't') + "%delay", 5, 1, 1).result, COMMAND_TOO_LONG);
  EXPECT_EQ(Expand(std::string(10005, 't'), 5, 1, 1).result, COMMAND_TOO_LONG);
}

TEST(MovieCommand, SeveralFrameListsOfALongSectionAreRefused) {
  const Expansion e = Expand("c %frames %frames %frames %movie", 5, 1, 499);
  EXPECT_EQ(e.result, COMMAND_TOO_LONG);
  // Two lists fit: 2 x 499 x 9 characters.
  EXPECT_EQ(Expand("c %frames %frames %movie", 5, 1, 499).result, COMMAND_EXPANDED);
}

}  // namespace
