// The recorder driven as a person drives it: the real viewer on a virtual X
// server of the test's own, "Record..." opened from the control row, a drag
// recorded, the marked section played back and exported as frame files and
// as MPEG and GIF movies through the default converter command, from EPS
// and from PNG frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "gui/tmp_print_file_lock.h"
#include "support/run_process.h"

namespace {

namespace fs = std::filesystem;

// The record window's rows: the top edge of each row's items, where every
// item's border differs from the panel whether the item is active or not.
// Rows are 25 pixels high, 8 apart, the first 10 pixels from the top.
constexpr int Row_Top(int row) { return 10 + (row - 1) * 33; }
constexpr int kNameFieldY = 10 + 33 + 12;

void Pause_For(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A frame file's name: a dot, four digits, suffix (".ps" or ".png").
bool Frame_Name(const std::string &name, const std::string &suffix) {
  return name.size() == 5 + suffix.size() && name[0] == '.' &&
         std::isdigit(static_cast<unsigned char>(name[1])) &&
         std::isdigit(static_cast<unsigned char>(name[2])) &&
         std::isdigit(static_cast<unsigned char>(name[3])) &&
         std::isdigit(static_cast<unsigned char>(name[4])) &&
         name.compare(5, suffix.size(), suffix) == 0;
}

// The frame files in dir with that suffix.
std::set<std::string> Frame_Files(const fs::path &dir, const std::string &suffix = ".ps") {
  std::set<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (Frame_Name(name, suffix)) names.insert(name);
  }
  return names;
}

// "reduduv-convert -delay 20 .0001.ps … .000n.ps  MPG:'Noname.mpg'"
std::string Default_Command(int frames, const std::string &format, const std::string &quoted,
                            const char *suffix = ".ps") {
  std::string command = "reduduv-convert -delay 20 ";
  char name[16];
  for (int k = 1; k <= frames; k++) {
    std::snprintf(name, sizeof name, ".%04d%s ", k, suffix);
    command += name;
  }
  return command + " " + format + ":" + quoted;
}

int Movie_Frames_Mpeg(const std::string &ffprobe, const fs::path &movie) {
  ProcessResult r = Run_Process(
      ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=nb_read_frames", "-of", "csv=p=0", movie.string()});
  return r.status == 0 ? std::atoi(r.out.c_str()) : -1;
}

int Movie_Frames_Gif(const std::string &identify, const fs::path &movie) {
  ProcessResult r = Run_Process(identify, {"-format", "%n\\n", movie.string()});
  return r.status == 0 ? std::atoi(r.out.c_str()) : -1;
}

class RecordWindowRun : public ViewerScreenTest {
 protected:
  // Opens the choice at x on row 3, takes the entry one key away and waits
  // until its list has closed again: keys sent before the list is up would
  // go to the window instead. The click is repeated until the list opens:
  // right after a save the window may not yet take it.
  void Choose(const Viewer &viewer, const std::string &window, int x, const char *key) {
    const size_t windows_before = Windows_Of(viewer).size();
    const auto list_is_up = [&] { return Windows_Of(viewer).size() > windows_before; };
    ASSERT_TRUE(Eventually([&] {
      Click(window, x, Row_Top(3) + 12);
      return Eventually(list_is_up, 2.0);
    })) << "the choice's list did not open";
    Xdotool({"key", key, "Return"});
    ASSERT_TRUE(Eventually([&] { return Windows_Of(viewer).size() == windows_before; }))
        << "the choice's list did not close";
  }

  // Frames are exported through the shared temporary document.
  TmpPrintFileLock lock_;

  // A left-button drag across the canvas, in small steps over about a
  // second: the pointer is placed first, so the drag starts from there.
  void Drag(const std::string &canvas, int x, int y, int dx, int dy) {
    Xdotool({"mousemove", "--window", canvas, std::to_string(x), std::to_string(y)});
    Pause_For(0.1);
    Xdotool({"mousedown", "1"});
    for (int step = 0; step < 20; step++) {
      Xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
      Pause_For(0.05);
    }
    Xdotool({"mouseup", "1"});
  }

  // Saves the marked section with the save button at index button of row 8
  // (row holds the row's items), answering the remove notice with its
  // button answer (0 "Yes. Remove!!", 1 "No", 2 "Cancel").
  void Save(const Viewer &viewer, const std::string &window,
            const std::vector<std::pair<int, int>> &row, int button, int answer) {
    const std::vector<std::string> before = Windows_Of(viewer);
    const std::set<std::string> known(before.begin(), before.end());
    Click(window, Middle(row[button]), Row_Top(8) + 12);
    std::string notice;
    ASSERT_TRUE(Eventually([&] { return !(notice = Other_Window(viewer, known)).empty(); }))
        << "no notice asked about old frame files";
    Pause_For(0.3);
    // The notice's buttons: the lowest line of it that crosses three wide
    // items.
    const Geometry g = Geometry_Of(notice);
    const XwdImage picture = Picture(notice);
    std::vector<std::pair<int, int>> buttons;
    int y = g.h - 1;
    for (; y > g.h / 2; y--) {
      buttons = Items_On_Row(picture, y, 40);
      if (buttons.size() >= 3) break;
    }
    ASSERT_GE(buttons.size(), 3u);
    buttons.erase(buttons.begin(), buttons.end() - 3);  // the three at the right
    Click(notice, Middle(buttons[answer]), y - 10);
  }
};

TEST_F(RecordWindowRun, RecordPlayBackAndExportMovies) {
  const std::string ffprobe = Find_Program("ffprobe"), identify = Find_Program("identify");
  ASSERT_FALSE(ffprobe.empty() || identify.empty())
      << "ffmpeg and imagemagick are installed by ./test";

  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/intensity.hqm"}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  ASSERT_TRUE(Eventually([&] { return viewer.out().size() >= 2; }));
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty());

  // "Record..." is the seventh item of the control row.
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Picture(frame), kControlTop);
  ASSERT_GT(controls.size(), 6u);
  Click(frame, Middle(controls[6]), kControlRowY);
  std::string window;
  ASSERT_TRUE(Eventually([&] { return !(window = Window_Named("^Record windows$")).empty(); }))
      << "\"Record...\" did not show the record window";

  // Row 4: "Record", "Stop", "  Pause  ", "Play marked", "<1", "1>"; row 8:
  // the two save buttons and "Dismiss".
  const XwdImage items = Picture(window);
  const std::vector<std::pair<int, int>> buttons = Items_On_Row(items, Row_Top(4));
  ASSERT_EQ(buttons.size(), 6u);
  const int buttons_y = Row_Top(4) + 12;
  const std::vector<std::pair<int, int>> save_row = Items_On_Row(items, Row_Top(8));
  ASSERT_EQ(save_row.size(), 3u);

  // Record while panning, then stop.
  Click(window, Middle(buttons[0]), buttons_y);
  Pause_For(0.3);
  Drag(canvas, 200, 200, 4, 2);
  Pause_For(0.5);
  Click(window, Middle(buttons[1]), buttons_y);
  Pause_For(0.5);
  const std::string recorded_end = Dump(canvas);

  // Move away without recording, then play the section back: it ends on
  // the last recorded frame, the view at the end of the drag.
  Drag(canvas, 300, 300, -6, -6);
  ASSERT_TRUE(Eventually([&] { return Dump(canvas) != recorded_end; }));
  Click(window, Middle(buttons[3]), buttons_y);
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == recorded_end; }, 30))
      << "playback did not end on the last recorded frame";
  Pause_For(1.0);  // playback stops one step after its last frame

  // Export as MPEG with the default command: one frame file per frame, one
  // movie picture per frame.
  ASSERT_NO_FATAL_FAILURE(Save(viewer, window, save_row, 1, 1));
  // The converter renders every frame with Ghostscript before it encodes:
  // on a busy machine that takes minutes.
  ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "Noname.mpg"); }, 300)) << viewer.err();
  const std::set<std::string> frames = Frame_Files(dir.path());
  const int n = static_cast<int>(frames.size());
  ASSERT_GE(n, 3) << "about a second and a half at 5 frames per second";
  EXPECT_EQ(*frames.rbegin(), [&] {
    char last[16];
    std::snprintf(last, sizeof last, ".%04d.ps", n);
    return std::string(last);
  }());
  EXPECT_NE(viewer.err().find("command: " + Default_Command(n, "MPG", "'Noname.mpg'") + "\n"),
            std::string::npos)
      << viewer.err();
  EXPECT_EQ(Movie_Frames_Mpeg(ffprobe, dir / "Noname.mpg"), n);

  // An animated GIF under a name full of shell characters; old frame files
  // removed first, other hidden files kept.
  Write_File(dir / ".0499.ps", "an old frame");
  Write_File(dir / ".keep.ps", "not a frame file");
  const std::string name = "my movie's $(touch pwned).gif";
  const std::vector<std::pair<int, int>> field_row = Items_On_Row(Picture(window), Row_Top(2));
  ASSERT_FALSE(field_row.empty());
  Click(window, Middle(field_row.back()), kNameFieldY);
  Xdotool({"key", "ctrl+a"});
  Xdotool({"type", "--delay", "20", name});
  const std::vector<std::pair<int, int>> choices = Items_On_Row(Picture(window), Row_Top(3));
  ASSERT_EQ(choices.size(), 3u) << "\"Movie format: \", \"Frames/Second: \" and \"Frames as: \"";
  ASSERT_NO_FATAL_FAILURE(Choose(viewer, window, Middle(choices[0]), "Down"));

  ASSERT_NO_FATAL_FAILURE(Save(viewer, window, save_row, 1, 0));
  ASSERT_TRUE(Eventually([&] { return fs::exists(dir / name); }, 300)) << viewer.err();
  EXPECT_EQ(Movie_Frames_Gif(identify, dir / name), n);
  EXPECT_EQ(Frame_Files(dir.path()), frames) << ".0499.ps removed, the marked frames written again";
  EXPECT_TRUE(fs::exists(dir / ".keep.ps"));
  EXPECT_FALSE(fs::exists(dir / "pwned"));

  // PNG frames: "Frames as: PNG" and "Movie format: MPEG" again, under a
  // name of its own; "Yes. Remove!!" takes the EPS frames, and the movie is
  // made from the PNG frames, one picture each.
  ASSERT_NO_FATAL_FAILURE(Choose(viewer, window, Middle(choices[2]), "Down"));
  ASSERT_NO_FATAL_FAILURE(Choose(viewer, window, Middle(choices[0]), "Up"));
  Click(window, Middle(field_row.back()), kNameFieldY);
  Xdotool({"key", "ctrl+a"});
  Xdotool({"type", "--delay", "20", "frames.mpg"});
  ASSERT_NO_FATAL_FAILURE(Save(viewer, window, save_row, 1, 0));
  ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "frames.mpg"); }, 300)) << viewer.err();
  EXPECT_EQ(Frame_Files(dir.path()), std::set<std::string>()) << "the EPS frames removed";
  const std::set<std::string> pictures = Frame_Files(dir.path(), ".png");
  EXPECT_EQ(static_cast<int>(pictures.size()), n);
  EXPECT_NE(
      viewer.err().find("command: " + Default_Command(n, "MPG", "'frames.mpg'", ".png") + "\n"),
      std::string::npos)
      << viewer.err();
  EXPECT_EQ(Movie_Frames_Mpeg(ffprobe, dir / "frames.mpg"), n);
  EXPECT_TRUE(viewer.running());
}

}  // namespace
