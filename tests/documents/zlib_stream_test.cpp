// The PDF content stream's compressor: what it writes inflates to exactly
// the bytes given, with the checksum zlib verifies, and is the same bytes
// whether the pieces are deflated on helper threads or on the caller's.
#include "documents/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "hqm_cores.h"

namespace {

// Text like a content stream (long-range repeats cross the pieces' borders)
// with stretches of random bytes that deflate cannot shrink.
std::string Content(size_t length, bool random_stretches) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < length) {
    if (random_stretches && random() % 50 == 0)
      for (int k = 0; k < 5000; k++) text += char(random());
    else
      text += std::to_string(random() % 512) + " " + std::to_string(random() % 512) + " m l S\n";
  }
  text.resize(length);
  return text;
}

// Written in slices of the given size, as the document writer hands them.
std::string Compressed(const std::string &bytes, size_t slice, unsigned helpers, long *counted) {
  FILE *file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  {
    ZlibStream stream(file, helpers);
    for (size_t at = 0; at < bytes.size(); at += slice)
      stream.Write(bytes.data() + at, std::min(slice, bytes.size() - at));
    stream.Finish();
    EXPECT_TRUE(stream.ok());
    *counted = stream.compressed();
  }
  std::string written(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(&written[0], 1, written.size(), file), written.size());
  std::fclose(file);
  return written;
}

std::string Inflated(const std::string &compressed, int *result) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
  z.avail_in = uInt(compressed.size());
  std::string out;
  do {
    char buffer[1 << 16];
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    *result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (*result == Z_OK);
  EXPECT_EQ(z.avail_in, 0u);  // nothing after the checksum
  inflateEnd(&z);
  return out;
}

TEST(ZlibStream, InflatesToTheBytesGivenWithAndWithoutHelpers) {
  const size_t piece = ZlibStream::kPiece;
  const struct {
    size_t length, slice;
    bool random;
  } cases[] = {
      {0, 1, false},  // an empty stream is still a whole one
      {1, 1, false},
      {piece - 1, 65536, false},
      {piece, 65536, false},  // ends exactly on a piece's border
      {piece + 1, 65536, false},
      {3 * piece + 12345, 7, false},          // slices that straddle the borders
      {3 * piece + 12345, 3 * piece, false},  // one slice of several pieces
      {2 * piece + 999, 65536, true},         // incompressible stretches
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes in slices of " << c.slice
                                    << (c.random ? ", random stretches" : ""));
    const std::string bytes = Content(c.length, c.random);
    long counted_alone = 0, counted_helped = 0;
    const std::string alone = Compressed(bytes, c.slice, 0, &counted_alone);
    const std::string helped = Compressed(bytes, c.slice, 3, &counted_helped);
    EXPECT_TRUE(alone == helped);
    EXPECT_EQ(counted_alone, long(alone.size()));
    EXPECT_EQ(counted_helped, long(helped.size()));
    int result = Z_OK;
    EXPECT_TRUE(Inflated(helped, &result) == bytes);
    EXPECT_EQ(result, Z_STREAM_END);  // the checksum matched
  }
}

// A helper that cannot start leaves its pieces to the others and the caller:
// the stream is the same bytes.
TEST(ZlibStream, HelpersThatCannotStartChangeNothing) {
  const std::string bytes = Content(3 * ZlibStream::kPiece + 77, false);
  long counted = 0;
  const std::string alone = Compressed(bytes, 65536, 0, &counted);
  for (int failing : {1, 3}) {
    SCOPED_TRACE(testing::Message() << failing << " of 3 helpers failing to start");
    HQMFailThreadStarts(failing);
    const std::string helped = Compressed(bytes, 65536, 3, &counted);
    HQMFailThreadStarts(0);
    EXPECT_TRUE(helped == alone);
  }
}

}  // namespace
