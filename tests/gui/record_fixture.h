// A main window with its record window, built and started in a fresh
// current directory (frame files are written to "."), whose notices are
// answered by the test.
#ifndef REDUDUV_TESTS_GUI_RECORD_FIXTURE_H
#define REDUDUV_TESTS_GUI_RECORD_FIXTURE_H

#include "gui/main_window_fixture.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "documents/movie_command.h"
#include "model/tape.h"
#include "support/hqm_fixtures.h"
#include "windows/log_window.h"
#include "windows/record_window.h"
#include "windows/recorder.h"

class RecordTest : public MainWindowTest {
 protected:
  // One notice as the recorder showed it.
  struct Notice {
    std::string text, b0, b1, b2;
  };
  static std::vector<Notice> &Notices() {
    static std::vector<Notice> notices;
    return notices;
  }
  // The buttons the next notices are answered with, in order; a notice with
  // no answer left fails the test and is closed (0).
  static std::deque<int> &Answers() {
    static std::deque<int> answers;
    return answers;
  }
  // Runs while a notice is up (the recorder's state is that of the notice).
  static std::function<void()> &While_Notice() {
    static std::function<void()> action;
    return action;
  }

  static int Answer_Notice(const char *text, const char *b0, const char *b1, const char *b2) {
    Notices().push_back({text, b0 ? b0 : "", b1 ? b1 : "", b2 ? b2 : ""});
    if (While_Notice()) While_Notice()();
    if (Answers().empty()) {
      ADD_FAILURE() << "unexpected notice: " << text;
      return 0;
    }
    const int answer = Answers().front();
    Answers().pop_front();
    return answer;
  }

  void SetUp() override {
    MainWindowTest::SetUp();
    Notices().clear();
    Answers().clear();
    While_Notice() = nullptr;
    record_notice = Answer_Notice;
  }

  void TearDown() override {
    EXPECT_TRUE(Answers().empty()) << "notices that never came";
    record_notice = Show_Record_Notice;
    While_Notice() = nullptr;
    MainWindowTest::TearDown();
  }

  // Builds and starts the viewer on the given example files.
  void Start(const std::vector<std::string> &files = {Example("surface.hqm")}) {
    ASSERT_EQ(Build(files), 1);
    Show();
  }

  // Three files of two points each: cheap to draw many times over.
  void Start_Small(int files = 3) {
    std::vector<std::string> names;
    for (int i = 0; i < files; i++) {
      names.push_back(dir / ("small" + std::to_string(i) + ".hqm"));
      Write_File(names.back(), EXAMPLE_HQM);
    }
    Start(names);
  }

  // A person can press only what is usable.
  static void Press(Fl_Widget *item) {
    ASSERT_TRUE(item->active()) << "pressed while inactive: "
                                << (item->label() ? item->label() : "");
    item->do_callback();
  }

  static void Slide(Fl_Value_Slider *slider, int value) {
    ASSERT_TRUE(slider->active());
    slider->value(value);
    slider->do_callback();
  }

  // Records n frames, each after change(k) altered the display state, k
  // counting the frames this call records from 0.
  static void Record_Frames(int n, const std::function<void(int)> &change = nullptr) {
    for (int k = 0; k < n; k++) {
      if (change) change(k);
      RecordFrame();
    }
  }

  // Press "Record", record n frames, press "Stop".
  static void Record_Session(int n, const std::function<void(int)> &change = nullptr) {
    Press(record_record_button);
    Record_Frames(n, change);
    Press(record_stop_button);
  }

  static std::string Log_Since(size_t mark) { return Log_Window_Text().substr(mark); }
};

#endif
