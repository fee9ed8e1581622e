// The block of per-file colouring settings that follows the last selection
// block of a configuration file. Its first word is a marker that no
// selection block begins with (their first word, the shown flag, is 0 or
// 1), so a reader that meets it where a selection block would start knows
// the selections have ended; readers that know only the older layout stop
// after the selection blocks and never see it.
//
// Layout (little-endian, as the other blocks):
//   0   8  marker 89 52 44 58 0D 0A 1A 0A
//   8   4  version (1)
//   12  4  body length in bytes
//   16  4  CRC-32 of the body (the checksum of zlib and PNG)
//   20     body: the number of files n (4 bytes), then n colouring records of
//          COLORING_RECORD_SIZE bytes (record_codec.h), in input-file order
#ifndef REDUDUV_MODEL_COLORING_BLOCK_H
#define REDUDUV_MODEL_COLORING_BLOCK_H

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
  COLORING_BLOCK_VERSION = 1
};

// Whether the 4 bytes at word begin the colouring block.
bool Is_Coloring_Block_Marker(const uint8_t *word);

// True when some record's colouring differs from the default: only then is
// the block written, so a file of default colourings keeps the older layout.
bool Any_Coloring_Set(const GuiRecord *records, int count);

// The whole block for the colourings of count records.
std::vector<uint8_t> Encode_Coloring_Block(const GuiRecord *records, int count);

// Reads a block from its first byte on, through read (which returns how many
// of the asked bytes it had). Returns the colourings of the files it holds,
// or false with damage saying in a few words what was wrong: a short block,
// a damaged marker, another version, a wrong length, a checksum that does
// not match, or a value that Coloring_Is_Valid refuses.
typedef std::function<size_t(uint8_t *out, size_t size)> Block_Bytes;
bool Read_Coloring_Block(const Block_Bytes &read, std::vector<FileColoring> *colorings,
                         std::string *damage);

// The CRC-32 of the body's bytes.
uint32_t Coloring_Block_Checksum(const uint8_t *bytes, size_t size);

#endif
