// Every dataset the generator makes, and every bundled example, is one that
// the viewer reads and draws in a batch run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace {

// Runs a batch document of the given files in dir (which holds no
// .vozaderaz, so the run starts from the built-in defaults) and checks that
// a whole document was written.
void Expect_Batch_Document(const TempDir &dir, const std::vector<std::string> &files) {
  std::vector<std::string> args = {"-p", "out.eps"};
  args.insert(args.end(), files.begin(), files.end());
  ProcessResult r = Run_Reduduv(args, "", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string document = Read_File(dir / "out.eps");
  EXPECT_EQ(document.rfind("%!PS-Adobe-2.0 EPSF-2.0", 0), 0u);
  EXPECT_NE(document.find("%%Trailer"), std::string::npos);
}

struct GeneratorCase {
  const char *name;
  std::vector<std::string> args;
};

class GeneratedDataset : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratedDataset, IsReadAndDrawnByTheViewer) {
  TempDir dir;
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"-n", "300", "-o", dir / "data.hqm"});
  ProcessResult made = Run_Process(HQMGEN_BINARY, args);
  ASSERT_EQ(made.status, 0) << made.err;
  Expect_Batch_Document(dir, {"data.hqm"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, GeneratedDataset,
    ::testing::Values(GeneratorCase{"intensity", {"intensity"}},
                      GeneratorCase{"intensity_quantized", {"intensity", "--quantized"}},
                      GeneratorCase{"orientation", {"orientation"}},
                      GeneratorCase{"cloud", {"cloud"}}, GeneratorCase{"surface", {"surface"}},
                      GeneratorCase{"mixed", {"mixed"}}),
    [](const ::testing::TestParamInfo<GeneratorCase> &info) { return info.param.name; });

TEST(BundledExamples, EachIsDrawnInBatchMode) {
  const std::filesystem::path examples = std::filesystem::path(REDUDUV_SOURCE_DIR) / "examples";
  int seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".hqm") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    Expect_Batch_Document(dir, {entry.path().string()});
    seen++;
  }
  EXPECT_GT(seen, 0) << "no examples/*.hqm found";
}

}  // namespace
