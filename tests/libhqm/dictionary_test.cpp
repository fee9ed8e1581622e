// Axis dictionary look-ups and record management.
#include <gtest/gtest.h>

#include <string>

#include "hqm_test_support.h"

namespace {

// The marker's index fixes each table's length: class_ has entries 0 to 6 before it, type 0 to 5,
// modulator 0 to 2. Adding an entry moves the marker, and the indexes here must move with it.
TEST(Dictionary, TablesEndWithMarker) {
  EXPECT_EQ(dictionary.class_[7].id, -1);
  EXPECT_STREQ(dictionary.class_[7].label, "End Of List");
  EXPECT_STREQ(dictionary.class_[4].label, "Orientation");
  EXPECT_EQ(dictionary.type[6].id, -1);
  EXPECT_EQ(dictionary.modulator[3].id, -1);
  EXPECT_STREQ(dictionary.modulator[0].label, "No label required");
  // Slots past the marker have id 0 and an empty label, so a scan has to stop at the id of -1.
  EXPECT_EQ(dictionary.type[50].id, 0);
  EXPECT_STREQ(dictionary.type[50].label, "");
}

TEST(Dictionary, AxisTypeIgnoresCaseAndNeverMatchesEntryZero) {
  EXPECT_EQ(HQMAxisType("real"), HQM_TYPE_REAL);
  EXPECT_EQ(HQMAxisType("REAL"), HQM_TYPE_REAL);
  EXPECT_EQ(HQMAxisType("Real"), HQM_TYPE_REAL);
  EXPECT_EQ(HQMAxisType("sampled"), HQM_TYPE_SAMPLED);
  EXPECT_EQ(HQMAxisType("Unsupported"), 0);
  EXPECT_EQ(HQMAxisType("Float"), 0);
  EXPECT_EQ(HQMAxisType("End Of List"), 0);
  EXPECT_EQ(HQMAxisType(""), 0);
}

TEST(Dictionary, AxisTypeLabel) {
  EXPECT_EQ(HQMAxisTypeLabel(0), nullptr);
  // 6 is the marker's own slot in the type table; its text must not be handed out as a label.
  EXPECT_EQ(HQMAxisTypeLabel(6), nullptr);
  EXPECT_EQ(HQMAxisTypeLabel(-1), nullptr);
  EXPECT_STREQ(HQMAxisTypeLabel(4), "Quantized");
  EXPECT_STREQ(HQMAxisTypeLabel(1), "Integer");
}

TEST(Dictionary, Modifiers) {
  EXPECT_EQ(HQMAxisTypeModifier("uniform"), HQM_MOD_UNIFORM);
  EXPECT_EQ(HQMAxisTypeModifier("PERIODIC"), HQM_MOD_PERIODIC);
  EXPECT_EQ(HQMAxisTypeModifier("No label required"), 0);
  EXPECT_EQ(HQMAxisTypeModifier("Sorted"), 0);

  // The set is a sum of bits: 1 gives Periodic, 2 gives Uniform, and 3 gives both, Periodic first.
  // Bit 4 has no label, so 4 alone yields an empty text and 7 (4+2+1) reads like 3.
  const struct {
    int set;
    const char *text;
  } cases[] = {{3, "(Periodic,Uniform)"}, {2, "(Uniform)"}, {1, "(Periodic)"}, {0, ""}, {4, ""},
               {7, "(Periodic,Uniform)"}};
  for (const auto &c : cases) {
    // Filled beforehand so that the empty cases prove the call writes the buffer and does not just
    // leave it alone.
    char label[256] = "garbage";
    HQMAxisTypeModifierLabel(c.set, label);
    EXPECT_STREQ(label, c.text) << c.set;
  }
}

// The caller owns the node and releases it with delete. Nested calls build a list from its tail.
ContextVariable *Node(const char *name, ContextVariable *next) {
  ContextVariable *cv = new ContextVariable{};
  snprintf(cv->var, sizeof cv->var, "%s", name);
  cv->next = next;
  return cv;
}

TEST(Records, ReverseContextList) {
  EXPECT_EQ(ReverseContextList(nullptr), nullptr);
  ContextVariable *single = Node("a", nullptr);
  EXPECT_EQ(ReverseContextList(single), single);
  EXPECT_EQ(single->next, nullptr);
  delete single;

  // Reversal relinks the same nodes, so a, b, c becomes c, b, a, and only the returned head still
  // reaches all three.
  ContextVariable *list = ReverseContextList(Node("a", Node("b", Node("c", nullptr))));
  std::string order;
  for (ContextVariable *cv = list; cv != nullptr;) {
    order += cv->var;
    ContextVariable *next = cv->next;
    delete cv;
    cv = next;
  }
  EXPECT_EQ(order, "cba");
}

TEST(Records, AllocGivesArraysOfTheRequestedSize) {
  ScopedEVD evd;
  // A value other than 1.0, so the check below shows that HQMAlloc sets the version itself.
  evd->format_version = 7.0f;
  ASSERT_EQ(HQMAlloc(3, 100, evd.get()), 1);
  EXPECT_EQ(evd->certified, 0);
  EXPECT_FLOAT_EQ(evd->format_version, 1.0f);
  EXPECT_EQ(evd->num_of_dimensions, 3);
  EXPECT_EQ(evd->num_of_points, 100);
  EXPECT_EQ(evd->context_list, nullptr);
  ASSERT_NE(evd->axis, nullptr);
  for (int a = 0; a < 3; ++a) {
    ASSERT_NE(evd->axis[a].coordinate, nullptr);
    evd->axis[a].coordinate[99].integer = a;  // the whole array is usable
  }
}

TEST(Records, AllocRejectsNonPositiveDimensionsAndNegativePoints) {
  ScopedEVD evd;
  EXPECT_EQ(HQMAlloc(0, 10, evd.get()), 0);
  EXPECT_EQ(HQMAlloc(-2, 10, evd.get()), 0);
  EXPECT_EQ(HQMAlloc(2, -1, evd.get()), 0);
  EXPECT_EQ(evd->axis, nullptr);
  // Zero points is a valid, empty dataset whose axes still have arrays.
  ASSERT_EQ(HQMAlloc(2, 0, evd.get()), 1);
  EXPECT_NE(evd->axis[0].coordinate, nullptr);
  EXPECT_NE(evd->axis[1].coordinate, nullptr);
}

TEST(Records, FreeTwiceAndFreeOfEmptyRecord) {
  EVD evd;
  HQMInit(&evd);
  HQMFree(&evd);  // nothing to release
  ASSERT_EQ(HQMAlloc(2, 5, &evd), 1);
  ASSERT_EQ(HQMAddContext("a", "b", &evd), 1);
  HQMFree(&evd);
  EXPECT_EQ(evd.axis, nullptr);
  EXPECT_EQ(evd.context_list, nullptr);
  // Counts are kept; only the pointers are cleared.
  EXPECT_EQ(evd.num_of_dimensions, 2);
  EXPECT_EQ(evd.num_of_points, 5);
  // The counts still say 2 axes and 5 points, so a second release must go by the null pointers,
  // not by the counts.
  HQMFree(&evd);
  EXPECT_EQ(evd.axis, nullptr);
}

TEST(Records, InitEmptiesButKeepsVersion) {
  EVD evd;
  // axis and context_list are left unset here: HQMInit has to overwrite them without following
  // them.
  evd.format_version = 2.5f;
  evd.certified = 1;
  evd.num_of_dimensions = 4;
  HQMInit(&evd);
  EXPECT_EQ(evd.certified, 0);
  EXPECT_EQ(evd.num_of_dimensions, 0);
  EXPECT_EQ(evd.num_of_points, 0);
  EXPECT_EQ(evd.axis, nullptr);
  EXPECT_EQ(evd.context_list, nullptr);
  EXPECT_FLOAT_EQ(evd.format_version, 2.5f);
}

}  // namespace
