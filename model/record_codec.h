// Explicit little-endian encodings of the records stored in configuration
// files and tape frames, byte for byte as the file format lays them out.
// Decoding validates: out-of-range values never reach the running program.
#ifndef REDUDUV_MODEL_RECORD_CODEC_H
#define REDUDUV_MODEL_RECORD_CODEC_H

#include <cstdint>

#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/view.h"

enum {
  CONFIGURATION_BLOCK_SIZE = 148,
  VIEW_BLOCK_SIZE = 268,
  SELECTION_BLOCK_SIZE = 88,
  COLORING_RECORD_SIZE = 48  // one file's colouring, in the block after the selections
};

void Encode_Configuration(const Configuration &c, uint8_t out[CONFIGURATION_BLOCK_SIZE]);
void Decode_Configuration(const uint8_t in[CONFIGURATION_BLOCK_SIZE], Configuration *c);
double Configuration_Block_Version(const uint8_t in[CONFIGURATION_BLOCK_SIZE]);

void Encode_View_State(const ViewState &v, uint8_t out[VIEW_BLOCK_SIZE]);
void Decode_View_State(const uint8_t in[VIEW_BLOCK_SIZE], ViewState *v);

// Words 0-8 of the record; words 9-21 are written as zero.
void Encode_Selection_Block(const GuiRecord &g, uint8_t out[SELECTION_BLOCK_SIZE]);
// Takes words 0 and 2-8 into the live record, keeping its other fields.
void Decode_Selection_Block(const uint8_t in[SELECTION_BLOCK_SIZE], GuiRecord *g);

// One file's colouring: colour map, limits mode, low, high, centre, gamma,
// colouring by angle, colour bar corner. Decoding takes the fields as stored;
// the caller decides with Coloring_Is_Valid whether they can be trusted.
void Encode_Coloring(const FileColoring &c, uint8_t out[COLORING_RECORD_SIZE]);
void Decode_Coloring(const uint8_t in[COLORING_RECORD_SIZE], FileColoring *c);

// The 32-bit little-endian word at p.
uint32_t Get_Word32(const uint8_t *p);
void Put_Word32(uint8_t *p, uint32_t v);

#endif
