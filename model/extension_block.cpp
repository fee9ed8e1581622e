/*
 * Turns the files' colourings into a checksummed block of bytes and back. Writing gathers the data
 * into sections, joins them into a body and puts a header in front. Reading goes the other way:
 * header, body, checksum, sections, then the colourings, and it stops at the first thing wrong.
 * The caller's contents are emptied at the start and filled only after every step has succeeded,
 * so a damaged block never yields half of its settings.
 */
#include "model/extension_block.h"

#include <algorithm>
#include <cstring>

#include "model/record_codec.h"

namespace {

const uint8_t kMarker[8] = {0x89, 'R', 'D', 'X', '\r', '\n', 0x1A, '\n'};

enum { HEAD_MARKER = 0, HEAD_VERSION = 8, HEAD_LENGTH = 12, HEAD_CHECKSUM = 16 };
static_assert(HEAD_CHECKSUM + 4 == COLORING_BLOCK_HEADER_SIZE, "extension block header");

// The colourings' count of files.
enum { COUNT_SIZE = 4 };

// A block is read in pieces of this size, so that a length field that
// promises gigabytes costs no more memory than the file really holds.
const size_t kReadPiece = 64 * 1024;

// Stores the reason and returns false, so a reader can fail in one statement. A caller that
// doesn't want the reason passes null.
bool Damaged(std::string *damage, const std::string &why) {
  if (damage) *damage = why;
  return false;
}

// Grows the body one piece at a time: a length of 150000 is read as 65536, 65536 and 18928 bytes.
// A short piece ends the reading with false, and the body then still has zero bytes where data was
// missing. A length of 0 succeeds without reading.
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

std::vector<uint8_t> Encode_Sections(const std::vector<ExtensionSection> &sections) {
  std::vector<uint8_t> body;
  for (const ExtensionSection &s : sections) {
    // The offset is taken before the resize, since that is where this section's header will start.
    const size_t at = body.size();
    body.resize(at + SECTION_HEADER_SIZE + s.data.size());
    Put_Word32(&body[at], s.id);
    Put_Word32(&body[at + 4], s.version);
    Put_Word32(&body[at + 8], static_cast<uint32_t>(s.data.size()));
    std::copy(s.data.begin(), s.data.end(), body.begin() + long(at + SECTION_HEADER_SIZE));
  }
  return body;
}

bool Decode_Sections(const uint8_t *body, size_t size, std::vector<ExtensionSection> *sections) {
  sections->clear();
  size_t at = 0;
  while (at < size) {
    // The offset never passes size, so this subtraction cannot wrap. Fewer than 12 bytes left over
    // count as damage, not as padding.
    if (size - at < SECTION_HEADER_SIZE) return false;
    ExtensionSection s;
    s.id = Get_Word32(body + at);
    s.version = Get_Word32(body + at + 4);
    const uint32_t length = Get_Word32(body + at + 8);
    at += SECTION_HEADER_SIZE;
    // Comparing with what is left avoids adding a length from the file to the offset, which could
    // overflow. In a body of 20 bytes with one section, 8 remain after the header, so a length of
    // 9 is refused.
    if (length > size - at) return false;
    s.data.assign(body + at, body + at + length);
    at += length;
    sections->push_back(std::move(s));
  }
  return true;
}

std::vector<uint8_t> Encode_Colorings(const GuiRecord *records, int count) {
  // Without records the data is still well formed: four bytes holding a count of 0.
  if (!records || count < 0) count = 0;
  std::vector<uint8_t> data(COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * size_t(count), 0);
  Put_Word32(data.data(), static_cast<uint32_t>(count));
  for (int i = 0; i < count; i++)
    Encode_Coloring(records[i].coloring,
                    data.data() + COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * size_t(i));
  return data;
}

bool Decode_Colorings(const uint8_t *data, size_t size, std::vector<FileColoring> *colorings,
                      std::string *reason) {
  colorings->clear();
  // The size test must come first, because the subtraction would wrap and the count could not be
  // read from fewer than four bytes. The stored count must match the size before it is used to
  // allocate, so it cannot ask for more records than the data holds.
  if (size < COUNT_SIZE || (size - COUNT_SIZE) % COLORING_RECORD_SIZE != 0 ||
      Get_Word32(data) != (size - COUNT_SIZE) / COLORING_RECORD_SIZE) {
    *reason = "its length is wrong";
    return false;
  }
  const uint32_t count = Get_Word32(data);
  // Records are decoded aside and swapped in only when all are valid; on failure the caller's list
  // stays empty.
  std::vector<FileColoring> taken(count);
  for (uint32_t i = 0; i < count; i++) {
    Decode_Coloring(data + COUNT_SIZE + size_t(COLORING_RECORD_SIZE) * i, &taken[i]);
    const char *why = nullptr;
    if (!Coloring_Is_Valid(taken[i], &why)) {
      *reason = "file " + std::to_string(i + 1) + ": " + why;
      return false;
    }
  }
  colorings->swap(taken);
  return true;
}

bool Any_Coloring_Set(const GuiRecord *records, int count) {
  for (int i = 0; records && i < count; i++)
    if (!Coloring_Is_Default(records[i].coloring)) return true;
  return false;
}

std::vector<ExtensionSection> Extension_Sections(const GuiRecord *records, int count) {
  std::vector<ExtensionSection> sections;
  // One colouring that is set makes the section hold all the records, because a record's place is
  // what ties it to its file.
  if (Any_Coloring_Set(records, count))
    sections.push_back(
        {SECTION_COLORINGS, COLORINGS_SECTION_VERSION, Encode_Colorings(records, count)});
  return sections;
}

// Compares only the first four bytes of the marker. The other four are checked when the block
// itself is read.
bool Is_Coloring_Block_Marker(const uint8_t *word) {
  return std::memcmp(word, kMarker, COLORING_BLOCK_MARKER_SIZE) == 0;
}

uint32_t Coloring_Block_Checksum(const uint8_t *bytes, size_t size) {
  // The reflected polynomial of CRC-32, bit by bit: blocks are small.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t k = 0; k < size; k++) {
    crc ^= bytes[k];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only for a set bit: 2 becomes 1, while 1 becomes 0xEDB88320.
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> Encode_Extension_Block(const std::vector<ExtensionSection> &sections) {
  // Colourings alone go out without a section header, so n bytes of data make a block of 20 + n
  // bytes instead of 32 + n.
  const bool colorings_alone = sections.size() == 1 && sections[0].id == SECTION_COLORINGS &&
                               sections[0].version == COLORINGS_SECTION_VERSION;
  const std::vector<uint8_t> body = colorings_alone ? sections[0].data : Encode_Sections(sections);
  std::vector<uint8_t> block(COLORING_BLOCK_HEADER_SIZE + body.size(), 0);
  std::memcpy(block.data() + HEAD_MARKER, kMarker, sizeof kMarker);
  Put_Word32(block.data() + HEAD_VERSION,
             colorings_alone ? EXTENSION_COLORINGS_VERSION : EXTENSION_SECTIONS_VERSION);
  Put_Word32(block.data() + HEAD_LENGTH, static_cast<uint32_t>(body.size()));
  Put_Word32(block.data() + HEAD_CHECKSUM, Coloring_Block_Checksum(body.data(), body.size()));
  // An empty vector may give a null pointer, which memcpy must not receive even for a size of 0.
  if (!body.empty())
    std::memcpy(block.data() + COLORING_BLOCK_HEADER_SIZE, body.data(), body.size());
  return block;
}

std::vector<uint8_t> Encode_Coloring_Block(const GuiRecord *records, int count) {
  // Always holds a colourings section, even when every record has the defaults.
  return Encode_Extension_Block(
      {{SECTION_COLORINGS, COLORINGS_SECTION_VERSION, Encode_Colorings(records, count)}});
}

bool Read_Extension_Block(const Block_Bytes &read, ExtensionContents *contents,
                          std::string *damage) {
  *contents = ExtensionContents();
  uint8_t head[COLORING_BLOCK_HEADER_SIZE];
  if (read(head, sizeof head) < sizeof head) return Damaged(damage, "the block is cut short");
  if (std::memcmp(head + HEAD_MARKER, kMarker, sizeof kMarker) != 0)
    return Damaged(damage, "its marker is damaged");
  const uint32_t version = Get_Word32(head + HEAD_VERSION);
  // Only version 0 is refused. Versions above 2 are accepted and read as sections.
  if (version < EXTENSION_COLORINGS_VERSION)
    return Damaged(damage, "unknown version " + std::to_string(version));
  const uint32_t length = Get_Word32(head + HEAD_LENGTH);
  // A body of colourings alone holds the count and whole records.
  if (version == EXTENSION_COLORINGS_VERSION &&
      (length < COUNT_SIZE || (length - COUNT_SIZE) % COLORING_RECORD_SIZE != 0))
    return Damaged(damage, "its length is wrong");

  std::vector<uint8_t> body;
  if (!Read_Body(read, length, &body)) return Damaged(damage, "the block is cut short");
  // The checksum covers the body alone, and is tested before any of the body is decoded.
  if (Coloring_Block_Checksum(body.data(), body.size()) != Get_Word32(head + HEAD_CHECKSUM))
    return Damaged(damage, "its checksum does not match");

  std::vector<ExtensionSection> sections;
  // A version 1 body is wrapped as the section it stands for, so both versions share the loop
  // below.
  if (version == EXTENSION_COLORINGS_VERSION)
    sections.push_back({SECTION_COLORINGS, COLORINGS_SECTION_VERSION, body});
  else if (!Decode_Sections(body.data(), body.size(), &sections))
    return Damaged(damage, "its length is wrong");

  ExtensionContents taken;
  for (const ExtensionSection &s : sections) {
    if (s.id != SECTION_COLORINGS || s.version > COLORINGS_SECTION_VERSION) continue;
    std::string reason;
    // Decoding replaces the list, so if the colourings section occurs twice the later one counts.
    if (!Decode_Colorings(s.data.data(), s.data.size(), &taken.colorings, &reason))
      return Damaged(damage, reason);
    taken.has_colorings = true;
  }
  *contents = std::move(taken);
  return true;
}

bool Read_Coloring_Block(const Block_Bytes &read, std::vector<FileColoring> *colorings,
                         std::string *damage) {
  ExtensionContents contents;
  const bool read_whole = Read_Extension_Block(read, &contents, damage);
  // After a failed read the contents are empty, so the caller's earlier colourings are cleared
  // too.
  colorings->swap(contents.colorings);
  return read_whole;
}
