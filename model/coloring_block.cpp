/*
 * Packs the colouring settings of a list of files into one self-checking run of bytes and unpacks
 * it again. Encoding fills the body first, because the header in front of it carries the body's
 * length and checksum. Reading takes the header, then the body, and hands over settings only after
 * every check has passed. Input comes through a callback, and no state is kept between calls.
 */
#include "model/coloring_block.h"

#include <algorithm>
#include <cstring>

#include "model/record_codec.h"

namespace {

// The line-end bytes in the second half change if a transfer converts line ends, and the full
// comparison in Read_Coloring_Block then fails.
const uint8_t kMarker[8] = {0x89, 'R', 'D', 'X', '\r', '\n', 0x1A, '\n'};

enum { HEAD_MARKER = 0, HEAD_VERSION = 8, HEAD_LENGTH = 12, HEAD_CHECKSUM = 16 };
static_assert(HEAD_CHECKSUM + 4 == COLORING_BLOCK_HEADER_SIZE, "colouring block header");

// The body's count of files.
enum { BODY_COUNT_SIZE = 4 };

// A block is read in pieces of this size, so that a length field that
// promises gigabytes costs no more memory than the file really holds.
const size_t kReadPiece = 64 * 1024;

bool Damaged(std::string *damage, const std::string &why) {
  if (damage) *damage = why;
  return false;
}

// Grows the body only as bytes arrive: a length of 150000 is read as 65536, 65536 and 18928. A
// short read ends it with false.
bool Read_Body(const Block_Bytes &read, uint32_t length, std::vector<uint8_t> *body) {
  body->clear();
  while (body->size() < length) {
    const size_t piece = std::min<size_t>(kReadPiece, length - body->size());
    const size_t before = body->size();
    body->resize(before + piece);
    const size_t got = read(body->data() + before, piece);
    if (got < piece) return false;
  }
  return true;
}

}  // namespace

bool Is_Coloring_Block_Marker(const uint8_t *word) {
  return std::memcmp(word, kMarker, COLORING_BLOCK_MARKER_SIZE) == 0;
}

bool Any_Coloring_Set(const GuiRecord *records, int count) {
  for (int i = 0; records && i < count; i++)
    if (!Coloring_Is_Default(records[i].coloring)) return true;
  return false;
}

uint32_t Coloring_Block_Checksum(const uint8_t *bytes, size_t size) {
  // The reflected polynomial of CRC-32, bit by bit: blocks are small.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t k = 0; k < size; k++) {
    crc ^= bytes[k];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> Encode_Coloring_Block(const GuiRecord *records, int count) {
  // Null records or a negative count give a valid block for no files: the header and a body
  // holding just the count 0.
  if (!records || count < 0) count = 0;
  const size_t body_size = BODY_COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * size_t(count);
  std::vector<uint8_t> block(COLORING_BLOCK_HEADER_SIZE + body_size, 0);
  uint8_t *body = block.data() + COLORING_BLOCK_HEADER_SIZE;
  Put_Word32(body, static_cast<uint32_t>(count));
  for (int i = 0; i < count; i++)
    Encode_Coloring(records[i].coloring,
                    body + BODY_COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * size_t(i));
  std::memcpy(block.data() + HEAD_MARKER, kMarker, sizeof kMarker);
  Put_Word32(block.data() + HEAD_VERSION, COLORING_BLOCK_VERSION);
  Put_Word32(block.data() + HEAD_LENGTH, static_cast<uint32_t>(body_size));
  Put_Word32(block.data() + HEAD_CHECKSUM, Coloring_Block_Checksum(body, body_size));
  return block;
}

// On false, colorings is left empty; damage may be null.
bool Read_Coloring_Block(const Block_Bytes &read, std::vector<FileColoring> *colorings,
                         std::string *damage) {
  colorings->clear();
  uint8_t head[COLORING_BLOCK_HEADER_SIZE];
  if (read(head, sizeof head) < sizeof head) return Damaged(damage, "the block is cut short");
  if (std::memcmp(head + HEAD_MARKER, kMarker, sizeof kMarker) != 0)
    return Damaged(damage, "its marker is damaged");
  const uint32_t version = Get_Word32(head + HEAD_VERSION);
  if (version != COLORING_BLOCK_VERSION)
    return Damaged(damage, "unknown version " + std::to_string(version));
  const uint32_t length = Get_Word32(head + HEAD_LENGTH);
  // The first test must come first: with a length below 4 the unsigned subtraction would wrap to a
  // huge number.
  if (length < BODY_COUNT_SIZE || (length - BODY_COUNT_SIZE) % COLORING_RECORD_SIZE != 0)
    return Damaged(damage, "its length is wrong");

  std::vector<uint8_t> body;
  if (!Read_Body(read, length, &body)) return Damaged(damage, "the block is cut short");
  if (Coloring_Block_Checksum(body.data(), body.size()) != Get_Word32(head + HEAD_CHECKSUM))
    return Damaged(damage, "its checksum does not match");
  const uint32_t count = Get_Word32(body.data());
  // The count must agree with the length already read, since it sizes the vector below and bounds
  // the offsets decoded from the body.
  if (count != (length - BODY_COUNT_SIZE) / COLORING_RECORD_SIZE)
    return Damaged(damage, "its length is wrong");

  // Records are decoded aside and swapped in at the end, so one invalid record keeps the valid
  // ones before it from reaching the caller.
  std::vector<FileColoring> taken(count);
  for (uint32_t i = 0; i < count; i++) {
    Decode_Coloring(body.data() + BODY_COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * i, &taken[i]);
    const char *reason = nullptr;
    if (!Coloring_Is_Valid(taken[i], &reason))
      return Damaged(damage, "file " + std::to_string(i + 1) + ": " + reason);
  }
  colorings->swap(taken);
  return true;
}
