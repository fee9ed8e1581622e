// reduduv-convert turns the viewer's frame files (EPS, or PNG without
// Ghostscript) into a movie, run exactly as the record window runs its
// default converter command: through /bin/sh, found on the PATH the viewer
// extends with its own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_folder.h"
#include "support/run_process.h"

namespace fs = std::filesystem;

namespace {

const char *const FRAMES[] = {".0001.ps", ".0002.ps", ".0003.ps"};
const char *const PNG_FRAMES[] = {".0001.png", ".0002.png", ".0003.png"};

// The record window's expansion of its default template
// "reduduv-convert -delay %delay %frames %format:%movie": the movie name is
// single-quoted for the shell, a quote inside written as '\''.
std::string Recorder_Command(int fps, const std::vector<std::string> &frames,
                             const std::string &format, const std::string &movie) {
  std::string command = "reduduv-convert -delay " + std::to_string(100 / fps) + " ";
  for (const std::string &frame : frames) command += frame + " ";
  command += " " + format + ":'";
  for (char c : movie) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return command + "'";
}

ProcessResult Shell(const std::string &command, const std::string &cwd,
                    const std::vector<std::string> &args = {}) {
  std::vector<std::string> argv = {"-c", command, "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run_Process("/bin/sh", argv, "", cwd);
}

// How many pictures the movie holds, as the usual tools count them. The file
// is read from standard input and by protocol: both tools would read
// "[0]" or "pipe:" in a name as instructions.
int Gif_Frames(const std::string &path) {
  ProcessResult r = Shell("identify -format '%s\\n' gif:- <\"$1\" | wc -l", "", {path});
  return r.status == 0 ? std::atoi(r.out.c_str()) : -1;
}

int Mpeg_Frames(const std::string &path) {
  ProcessResult r = Shell(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
      "-of csv=p=0 \"file:$1\"",
      "", {path});
  return r.status == 0 ? std::atoi(r.out.c_str()) : -1;
}

std::set<std::string> Names_In(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Three distinct frames of one size in each format, written by batch runs of
// the viewer, and the search path and temporary folder every conversion
// below runs with.
class MovieConvert : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    frames_dir_ = new TempDir;
    const char *datasets[] = {"intensity.hqm", "orientation.hqm", "cloud.hqm"};
    for (int k = 0; k < 3; k++) {
      std::string dataset = std::string(REDUDUV_SOURCE_DIR) + "/examples/" + datasets[k];
      for (const char *frame : {FRAMES[k], PNG_FRAMES[k]}) {
        ProcessResult r = Run_Reduduv({"-p", frame, dataset}, "", frames_dir_->path());
        ASSERT_EQ(r.status, 0) << r.err;
      }
    }
    // The viewer appends its own folder to PATH; the wrapper sits there.
    const char *path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    std::string viewer_folder = fs::path(REDUDUV_BINARY).parent_path();
    setenv("PATH", Path_With_Folder(path, viewer_folder).c_str(), 1);
    // A temporary folder of our own shows what the wrapper leaves behind.
    scratch_ = *frames_dir_ / "scratch";
    fs::create_directory(scratch_);
    const char *tmpdir = std::getenv("TMPDIR");
    had_tmpdir_ = tmpdir != nullptr;
    saved_tmpdir_ = tmpdir ? tmpdir : "";
    setenv("TMPDIR", scratch_.c_str(), 1);
  }

  static void TearDownTestSuite() {
    setenv("PATH", saved_path_.c_str(), 1);
    if (had_tmpdir_) {
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    delete frames_dir_;
    frames_dir_ = nullptr;
  }

  void SetUp() override { Fresh_Work_Folder(); }

  // A fresh folder holding the three frames, as the record window leaves it.
  void Fresh_Work_Folder(const char *const (&frames)[3] = FRAMES) {
    work_ = std::make_unique<TempDir>();
    for (const char *frame : frames) fs::copy_file(*frames_dir_ / frame, *work_ / frame);
  }

  // Runs the command in the work folder; the wrapper's private folder must
  // be gone afterwards, whatever the outcome.
  ProcessResult Convert(const std::string &command) {
    ProcessResult r = Shell(command, work_->path());
    for (const std::string &name : Names_In(scratch_))
      if (name.rfind("reduduv-convert", 0) == 0)
        ADD_FAILURE() << "left behind in the temporary folder: " << name;
    return r;
  }

  static TempDir *frames_dir_;
  static std::string scratch_;
  static std::string saved_path_;
  static std::string saved_tmpdir_;
  static bool had_tmpdir_;
  std::unique_ptr<TempDir> work_;
};

TempDir *MovieConvert::frames_dir_ = nullptr;
std::string MovieConvert::scratch_;
std::string MovieConvert::saved_path_;
std::string MovieConvert::saved_tmpdir_;
bool MovieConvert::had_tmpdir_ = false;

TEST_F(MovieConvert, FramesAreDistinctPicturesOfOneSize) {
  for (int k = 0; k < 3; k++) {
    std::string document = Read_File(*work_ / FRAMES[k]);
    EXPECT_NE(document.find("%%BoundingBox: 0 0 512 512\n"), std::string::npos) << FRAMES[k];
    for (int j = 0; j < k; j++) EXPECT_NE(document, Read_File(*work_ / FRAMES[j]));
  }
  EXPECT_EQ(Recorder_Command(5, {".0001.ps", ".0002.ps", ".0003.ps"}, "MPG", "Noname.mpg"),
            "reduduv-convert -delay 20 .0001.ps .0002.ps .0003.ps  MPG:'Noname.mpg'");
}

TEST_F(MovieConvert, WrapperIsInstalledBesideTheViewer) {
  std::string wrapper = fs::path(REDUDUV_BINARY).parent_path() / "reduduv-convert";
  EXPECT_EQ(wrapper, REDUDUV_CONVERT_SCRIPT);
  EXPECT_EQ(access(wrapper.c_str(), X_OK), 0) << wrapper;
  ProcessResult help = Run_Process(wrapper, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: reduduv-convert", 0), 0u) << help.out;
}

// Every movie holds one picture per frame and lands under exactly the name
// typed in the record window, however hostile that name is to a shell, to
// ImageMagick or to ffmpeg.
TEST_F(MovieConvert, WritesOnePicturePerFrameUnderTheTypedName) {
  const struct {
    int fps;
    const char *format;  // what %format gives: MPEG or Animated GIF
    const char *movie;
  } cases[] = {
      {5, "MPG", "Noname.mpg"},
      {5, "GIF", "Noname.gif"},
      {3, "MPG", "-n pipe:1 %d $(touch pwned) `touch pwned`.mpg"},
      {7, "GIF", "it's $(touch pwned) a.gif"},
      {10, "GIF", "-pipe:1 %d [0].gif"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.movie);
    Fresh_Work_Folder();
    ProcessResult r =
        Convert(Recorder_Command(c.fps, {FRAMES[0], FRAMES[1], FRAMES[2]}, c.format, c.movie));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> expected = {FRAMES[0], FRAMES[1], FRAMES[2], c.movie};
    EXPECT_EQ(Names_In(work_->path()), expected);
    std::string movie = *work_ / c.movie;
    EXPECT_EQ(std::string(c.format) == "GIF" ? Gif_Frames(movie) : Mpeg_Frames(movie), 3);
  }
}

// A frame that is missing, not PostScript, or PostScript that Ghostscript
// cannot render fails the conversion with one message and no movie.
TEST_F(MovieConvert, ABadFrameFailsWithoutAMovie) {
  const struct {
    const char *frame;     // replaces .0002.ps
    const char *contents;  // null: the frame is missing
  } frames[] = {
      {".0002.ps", nullptr},
      {".0002.ps", "garbage\n"},
      {".0002.ps", "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: 0 0 10 10\nno such operator\n"},
  };
  for (const auto &f : frames) {
    for (const char *format : {"MPG", "GIF"}) {
      SCOPED_TRACE(std::string(format) + " " + (f.contents ? f.contents : "(missing)"));
      Fresh_Work_Folder();
      fs::remove(*work_ / f.frame);
      if (f.contents) Write_File(*work_ / f.frame, f.contents);
      std::set<std::string> before = Names_In(work_->path());
      ProcessResult r =
          Convert(Recorder_Command(5, {FRAMES[0], FRAMES[1], FRAMES[2]}, format, "movie"));
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.err.find("reduduv-convert: "), std::string::npos) << r.err;
      EXPECT_EQ(Names_In(work_->path()), before);
    }
  }
}

// On a full disk the movie cannot be written: the conversion fails, and an
// earlier movie of that name is left as it was with nothing beside it. The
// disk is a 16 KiB tmpfs mounted in a mount namespace of the test's own
// (unshare -m: no other process sees the mount, and it goes with the
// namespace), so the private folder the movie is made in lies on another
// file system than the movie's name; the test is skipped where a namespace
// or a mount cannot be had. Inside, the script reports the status, the
// folder's names and the movie before the mount goes.
TEST_F(MovieConvert, FullDiskKeepsTheEarlierMovie) {
  const char *const script =
      "echo namespace\n"
      "mount -t tmpfs -o size=16k tmpfs disk || exit 0\n"
      "printf 'earlier movie' > disk/movie\n"
      "sh -c \"$1\" 2>&1\n"
      "echo \"status $?\"\n"
      "ls -A disk\n"
      "head -c 64 disk/movie\n";
  for (const char *format : {"MPG", "GIF"}) {
    SCOPED_TRACE(format);
    Fresh_Work_Folder();
    fs::create_directory(*work_ / "disk");
    const std::string command =
        Recorder_Command(5, {FRAMES[0], FRAMES[1], FRAMES[2]}, format, "disk/movie");
    ProcessResult r =
        Shell("exec unshare -m sh -c \"$1\" sh \"$2\" 2>&1", work_->path(), {script, command});
    if (r.out.rfind("namespace\n", 0) != 0 || r.out.find("status") == std::string::npos)
      GTEST_SKIP() << "needs a mount namespace of its own and a tmpfs mount (root): " << r.out;
    EXPECT_EQ(r.out,
              "namespace\n"
              "reduduv-convert: cannot write the movie 'disk/movie'\n"
              "status 1\n"
              "movie\n"
              "earlier movie");
    for (const std::string &name : Names_In(scratch_))
      if (name.rfind("reduduv-convert", 0) == 0)
        ADD_FAILURE() << "left behind in the temporary folder: " << name;
  }
}

TEST_F(MovieConvert, NoFramesIsAnError) {
  for (const char *format : {"MPG", "GIF"}) {
    ProcessResult r = Convert(Recorder_Command(5, {}, format, "movie"));
    EXPECT_NE(r.status, 0) << format;
    EXPECT_NE(r.err.find("reduduv-convert: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(*work_ / "movie")) << format;
  }
}

// PNG frames need no Ghostscript: with a "gs" first on PATH that leaves a
// mark and fails, they still make movies of one picture per frame under
// the typed name, however hostile, and the mark never appears.
TEST_F(MovieConvert, PngFramesMakeMoviesWithoutGhostscript) {
  const std::string bin = *frames_dir_ / "no-gs";
  fs::create_directories(bin);
  Write_File(bin + "/gs", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
  fs::permissions(bin + "/gs", fs::perms::owner_all);
  const struct {
    int fps;
    const char *format;
    const char *movie;
  } cases[] = {
      {5, "MPG", "Noname.mpg"},
      {5, "GIF", "Noname.gif"},
      {3, "MPG", "-n pipe:1 %d $(touch pwned) `touch pwned`.mpg"},
      {10, "GIF", "-pipe:1 %d [0].gif"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.movie);
    Fresh_Work_Folder(PNG_FRAMES);
    const std::string command =
        Recorder_Command(c.fps, {PNG_FRAMES[0], PNG_FRAMES[1], PNG_FRAMES[2]}, c.format, c.movie);
    ProcessResult r = Convert("PATH='" + bin + "':\"$PATH\" " + command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> expected = {PNG_FRAMES[0], PNG_FRAMES[1], PNG_FRAMES[2], c.movie};
    EXPECT_EQ(Names_In(work_->path()), expected);
    std::string movie = *work_ / c.movie;
    EXPECT_EQ(std::string(c.format) == "GIF" ? Gif_Frames(movie) : Mpeg_Frames(movie), 3);
    EXPECT_FALSE(fs::exists(bin + "/gs.ran")) << "Ghostscript ran";
  }
}

// A PNG frame cut short, or a file that is neither PNG nor EPS among PNG
// frames, fails the conversion with one message and no movie.
TEST_F(MovieConvert, ABadPngFrameFailsWithoutAMovie) {
  const std::string png = Read_File(*frames_dir_ / PNG_FRAMES[1]);
  const std::string contents[] = {png.substr(0, png.size() / 2), "\x89PNG\r\n\x1a\n garbage",
                                  "garbage\n"};
  for (const std::string &frame : contents) {
    for (const char *format : {"MPG", "GIF"}) {
      SCOPED_TRACE(std::string(format) + " " + std::to_string(frame.size()) + " bytes");
      Fresh_Work_Folder(PNG_FRAMES);
      Write_File(*work_ / PNG_FRAMES[1], frame);
      std::set<std::string> before = Names_In(work_->path());
      ProcessResult r = Convert(
          Recorder_Command(5, {PNG_FRAMES[0], PNG_FRAMES[1], PNG_FRAMES[2]}, format, "movie"));
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.err.find("reduduv-convert: "), std::string::npos) << r.err;
      EXPECT_EQ(Names_In(work_->path()), before);
    }
  }
}

}  // namespace
