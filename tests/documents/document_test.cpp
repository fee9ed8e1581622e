// Writing a whole document: the opening lines, what the view draws while
// the output is on, the closing lines; the print record reset on every
// return; stream errors reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/log.h"
#include "base/palette.h"
#include "documents/document.h"
#include "documents/eps.h"
#include "model/startup.h"
#include "support/eps_document.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

// What the stand-in renderers saw of the print record while they drew.
FILE *seen_file = nullptr;
int seen_output_on = -1;
int renders = 0;

void Note_Record() {
  seen_file = print_info.file;
  seen_output_on = print_info.output_on;
  renders++;
}

// Draws the way a renderer does: only while the output is on do the
// elements go into the document.
void Draw_Two_Elements(Surface &) {
  Note_Record();
  if (!print_info.output_on) return;
  Print_Color(COLOR_RED);
  Print_Point(5, 7);
}

// Some 40 kB of lines, many times a stream's own buffer.
void Draw_Many_Points(Surface &) {
  Note_Record();
  for (int k = 0; k < 3000; k++) Print_Point(k % 500, k % 300);
}

void Draw_Then_Fail(Surface &document) {
  Draw_Two_Elements(document);
  throw std::runtime_error("renderer gave up");
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill_Color_Table();
    Initialize_Print_Info(&print_info);
    saved_size_ = graphic_display_size;
    graphic_display_size = 512;
    seen_file = nullptr;
    seen_output_on = -1;
    renders = 0;
  }
  void TearDown() override {
    Initialize_Print_Info(&print_info);
    graphic_display_size = saved_size_;
  }

 private:
  int saved_size_ = 512;
};

TEST_F(DocumentTest, TheViewIsDrawnOnceBetweenPrologAndClosingLines) {
  char *text = nullptr;
  size_t length = 0;
  FILE *stream = open_memstream(&text, &length);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(Write_Document(stream, Draw_Two_Elements));
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(seen_file, stream);
  EXPECT_EQ(seen_output_on, 1);
  EXPECT_EQ(print_info.file, nullptr);
  EXPECT_EQ(print_info.output_on, 0);
  ASSERT_EQ(std::fclose(stream), 0) << "the caller closes the stream";
  const std::string document(text, length);
  std::free(text);

  // The prolog is the header's own, as the EPS tests check it.
  char *prolog = nullptr;
  size_t prolog_length = 0;
  print_info.file = open_memstream(&prolog, &prolog_length);
  ASSERT_NE(print_info.file, nullptr);
  Create_Print_File_Header();
  std::fclose(print_info.file);
  print_info.file = nullptr;
  const std::string expected = std::string(prolog, prolog_length) +
                               "1.0000 0.0000 0.0000 setrgbcolor\n"
                               "  5   7 point\n" +
                               CLOSING;
  std::free(prolog);
  EXPECT_SAME_TEXT(document, expected);
}

TEST_F(DocumentTest, ARendererThatGivesUpLeavesNoDocumentOpen) {
  char *text = nullptr;
  size_t length = 0;
  FILE *stream = open_memstream(&text, &length);
  ASSERT_NE(stream, nullptr);
  EXPECT_THROW(Write_Document(stream, Draw_Then_Fail), std::runtime_error);
  EXPECT_EQ(seen_output_on, 1);
  EXPECT_EQ(print_info.file, nullptr);
  EXPECT_EQ(print_info.output_on, 0);
  ASSERT_EQ(std::fclose(stream), 0);
  const std::string document(text, length);
  std::free(text);
  EXPECT_SAME_TEXT(Data_Lines(document), "<not a document>") << "no closing lines";
  EXPECT_TRUE(Ends_With(document, "  5   7 point\n")) << "what was drawn reached the stream";
}

TEST_F(DocumentTest, WithoutAStreamNothingIsDrawn) {
  EXPECT_FALSE(Write_Document(nullptr, Draw_Two_Elements));
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(print_info.file, nullptr);
  EXPECT_EQ(print_info.output_on, 0);
}

// A document that fits the stream's buffer fails only when the buffer is
// written at the end; a larger one fails on the way.
TEST_F(DocumentTest, AFullDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    const char *name;
    bool document_buffer;
    ViewRenderer render;
  } cases[] = {{"small, in the document buffer", true, Draw_Two_Elements},
               {"larger than the stream's own buffer", false, Draw_Many_Points}};
  for (const auto &c : cases) {
    FILE *stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    if (c.document_buffer) Use_Document_Buffer(stream);
    EXPECT_FALSE(Write_Document(stream, c.render)) << c.name;
    EXPECT_EQ(print_info.file, nullptr) << c.name;
    EXPECT_EQ(print_info.output_on, 0) << c.name;
    std::fclose(stream);
  }
}

}  // namespace
