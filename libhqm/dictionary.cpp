// The axis dictionary: the type and modifier words of the text format and
// their codes.
#include <cstring>

#include "ascii_case.h"
#include "hqm.h"

// Translates between words and codes by scanning small tables that start at entry 1 and stop at id
// -1 or at the table's size. Words match in either letter case, and 0 means not found, so no real
// entry may use it. Type codes are compared whole, while modifier codes are bits that can be
// combined, so a new modifier needs a bit of its own.
const Dictionary dictionary = {
    {{0, "Unsupported"},
     {1, "Scalar"},
     {2, "Intensity"},
     {3, "Position"},
     {4, "Orientation"},
     {5, "Curvature"},
     {6, "Dimension"},
     {-1, "End Of List"}},
    {{0, "Unsupported"},
     {1, "Integer"},
     {2, "Real"},
     {3, "Enumerated"},
     {4, "Quantized"},
     {5, "Sampled"},
     {-1, "End Of List"}},
    {{0, "No label required"}, {1, "Periodic"}, {2, "Uniform"}, {-1, "End Of List"}},
};

namespace {

// Entry 0 of every table is a placeholder that must never match.
int LookUpId(const DictionatyEntry *table, const char *label) {
  if (label == nullptr) return 0;
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && table[i].id != -1; ++i)
    if (hqm_internal::SameTextIgnoringCase(table[i].label, label)) return table[i].id;
  return 0;
}

}  // namespace

int HQMAxisType(const char *type_label) { return LookUpId(dictionary.type, type_label); }

const char *HQMAxisTypeLabel(int axis_type) {
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && dictionary.type[i].id != -1; ++i)
    if (dictionary.type[i].id == axis_type) return dictionary.type[i].label;
  return nullptr;
}

int HQMAxisTypeModifier(const char *modulator_label) {
  return LookUpId(dictionary.modulator, modulator_label);
}

// Writes the set bits as one bracketed list in table order: 3 gives "(Periodic,Uniform)", while 0
// gives an empty string. The caller's buffer needs 19 bytes for that longest result.
void HQMAxisTypeModifierLabel(int type_modeifier, char *modulator_label) {
  modulator_label[0] = '\0';
  if (type_modeifier == 0) return;
  bool any = false;
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && dictionary.modulator[i].id != -1; ++i) {
    const DictionatyEntry &entry = dictionary.modulator[i];
    if ((entry.id & type_modeifier) == 0) continue;
    strcat(modulator_label, any ? "," : "(");
    strcat(modulator_label, entry.label);
    any = true;
  }
  if (any) strcat(modulator_label, ")");
}
