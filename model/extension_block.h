// The extension block that follows the last selection block of a
// configuration file: the settings beyond the specified blocks, in sections
// of their own, so that a setting added later is one more section and a
// reader skips the sections it does not know. Its first word is a marker
// that no selection block begins with (their first word, the shown flag, is
// 0 or 1), so a reader that meets it where a selection block would start
// knows the selections have ended; readers that know only the specified
// layout stop after the selection blocks and never see it.
//
// Layout (little-endian, as the other blocks):
//   0   8  marker 89 52 44 58 0D 0A 1A 0A
//   8   4  version
//   12  4  body length in bytes
//   16  4  CRC-32 of the body (the checksum of zlib and PNG)
//   20     body
// Version 1: the body is the colourings section's data alone. Version 2 (and
// any later one): the body is a run of sections, each
//   0   4  section id
//   4   4  section version
//   8   4  data length n
//   12  n  data
// A section of an unknown id, or of a newer version than the reader knows,
// is skipped. A block of colourings alone is written as version 1, which
// every reader of colourings knows.
//
// Sections:
//   1  colourings, version 1: the number of files n (4 bytes), then n
//      colouring records of COLORING_RECORD_SIZE bytes (record_codec.h), in
//      input-file order
//
// The tape's frames keep their sections (a body of version 2) beside each
// frame in the same layout.
#ifndef REDUDUV_MODEL_EXTENSION_BLOCK_H
#define REDUDUV_MODEL_EXTENSION_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/file_coloring.h"
#include "model/gui_record.h"

enum {
  COLORING_BLOCK_MARKER_SIZE = 4,  // what tells the block from a selection block
  COLORING_BLOCK_HEADER_SIZE = 20,
  EXTENSION_COLORINGS_VERSION = 1,  // the block of colourings alone
  EXTENSION_SECTIONS_VERSION = 2,   // the block of sections
  SECTION_HEADER_SIZE = 12
};

enum SectionId : uint32_t { SECTION_COLORINGS = 1 };
enum { COLORINGS_SECTION_VERSION = 1 };

struct ExtensionSection {
  uint32_t id = 0;
  uint32_t version = 0;
  std::vector<uint8_t> data;
};

// A body of sections, and back. Decoding fails (false) when a section's
// length runs past the body.
std::vector<uint8_t> Encode_Sections(const std::vector<ExtensionSection> &sections);
bool Decode_Sections(const uint8_t *body, size_t size, std::vector<ExtensionSection> *sections);

// The colourings of count records as a section's data, and back: false with
// *reason when the data is not a whole number of records, or a record holds
// a value that Coloring_Is_Valid refuses (the file it belongs to named).
std::vector<uint8_t> Encode_Colorings(const GuiRecord *records, int count);
bool Decode_Colorings(const uint8_t *data, size_t size, std::vector<FileColoring> *colorings,
                      std::string *reason);

// The sections of the records' settings that are not the defaults.
std::vector<ExtensionSection> Extension_Sections(const GuiRecord *records, int count);

// Whether the 4 bytes at word begin the block.
bool Is_Coloring_Block_Marker(const uint8_t *word);

// True when some record's colouring differs from the default.
bool Any_Coloring_Set(const GuiRecord *records, int count);

// The whole block of the sections; of version 1 when they are the
// colourings alone.
std::vector<uint8_t> Encode_Extension_Block(const std::vector<ExtensionSection> &sections);
// The block of the records' colourings (written whenever one is set).
std::vector<uint8_t> Encode_Coloring_Block(const GuiRecord *records, int count);

// What a block holds that this program knows.
struct ExtensionContents {
  bool has_colorings = false;
  std::vector<FileColoring> colorings;
};

// Reads a block from its first byte on, through read (which returns how many
// of the asked bytes it had). False with damage saying in a few words what
// was wrong: a short block, a damaged marker, an unknown version, a wrong
// length, a checksum that does not match, or a section whose data is wrong.
typedef std::function<size_t(uint8_t *out, size_t size)> Block_Bytes;
bool Read_Extension_Block(const Block_Bytes &read, ExtensionContents *contents,
                          std::string *damage);
// The colourings a block holds (none when it holds no such section).
bool Read_Coloring_Block(const Block_Bytes &read, std::vector<FileColoring> *colorings,
                         std::string *damage);

// The CRC-32 of the body's bytes.
uint32_t Coloring_Block_Checksum(const uint8_t *bytes, size_t size);

#endif
