// The tokenizer: a comment character, a set of single-character tokens, the
// piece of input being tokenised, the read position in it and the count of
// pieces read.
//
// Input is read one piece at a time: a piece is what fgets gives for a
// 256-byte buffer, i.e. up to and including the next line feed but never
// more than 255 characters. Every piece counts as one line in messages.
//
// From a stream, pieces come straight from the source, so the tokenizer
// never takes bytes beyond the piece holding the last token it needed and
// never waits on a pipe for more than that piece.
//
// From a seekable source the tokenizer may read ahead in large blocks, which
// is several times faster than a call per piece, and cuts the same pieces
// out of the block. When it stops reading ahead, the bytes read but not used
// are given back by seeking the source back, so it is left where reading
// piece by piece would have left it.
#ifndef REDUDUV_LIBHQM_TOKENIZER_H
#define REDUDUV_LIBHQM_TOKENIZER_H

#include <cstddef>

#include "char_classes.h"

class HQMSource;
class HQMSeekableSource;

namespace hqm_internal {

class Progress;

class Tokenizer {
 public:
  // No input yet, no single tokens, comments after '#'.
  Tokenizer();
  Tokenizer(const Tokenizer &) = delete;
  Tokenizer &operator=(const Tokenizer &) = delete;

  void SetCommentChar(char c);
  // False, leaving the set as it is, for a set of more than 255 characters
  // or one holding white space.
  bool SetSingleTokens(const char *tokens);
  // Cuts `line` at its first comment character; the read position is its
  // start.
  void FilterLine(char *line, char **read_position) const;

  // The next token of the current piece, [*begin, *end), where it lies: valid
  // until the next piece is read. False when the piece holds no more.
  inline bool ExtractTokenSpan(const char **begin, const char **end);
  // The next token of the input, reading further pieces from `source` (null:
  // no input) as needed. False at the end of input, after a message.
  inline bool NextTokenSpan(HQMSource *source, const char **begin, const char **end);
  // The same, copied into `token` (room for LINE_SIZE bytes).
  bool ExtractNextToken(char *token);
  bool NextToken(HQMSource *source, char *token);
  // Reads a token and compares it with `expected`, ignoring letter case;
  // false after a message on a mismatch.
  bool NextTokenIs(HQMSource *source, const char *expected);

  // How many pieces have been read: the number of the line messages name.
  // It stops at its largest value instead of wrapping: a stream of endless
  // empty lines (/dev/zero) passes 2^31 of them within minutes.
  long long LineCount() const { return line_count_; }
  void SetLineCount(long long count) { line_count_ = count < 0 ? 0 : count; }
  // Forgets the current piece and the count: a fresh start.
  void Restart();
  // Takes over the state of `other`, which reads ahead no more: its comment
  // and single-token characters, its line count and the rest of its piece.
  void TakeStateOf(const Tokenizer &other);
  // Where messages clear the percentage of a long read first; null: none.
  void ReportTo(Progress *progress) { progress_ = progress; }
  Progress *Reporting() const { return progress_; }

  // Reading ahead of `source` from its read position, until StopReadingAhead
  // gives back what was read but not used. Pieces of `source` then come from
  // the blocks read.
  void StartReadingAhead(HQMSeekableSource *source);
  void StopReadingAhead();
  // Whether the current piece lies in a block read ahead.
  bool InBlockPiece() const { return ahead_ != nullptr && limit_ != nullptr; }
  // The source offset of the current piece's start; valid while
  // InBlockPiece.
  long long PieceOffset() const { return BlockOffset(begin_); }
  // Drops the rest of the current piece, which holds no more tokens, and
  // returns the source offset of the next piece.
  long long SkipRestOfPiece();
  // Reads on from the piece at `offset` of the source read ahead, with
  // `pieces` pieces before it. False, after the end-of-input message, when
  // the source cannot go there.
  bool ResumeAt(long long offset, long long pieces);

 private:
  enum : size_t { BLOCK_BYTES = size_t(1) << 16 };

  __attribute__((noinline)) bool NextTokenFromNewPiece(HQMSource *source, const char **begin,
                                                       const char **end);
  char *ReadPiece(HQMSource *source);
  char *ReadPieceFromBlock();
  void RefillBlock();
  char *PieceEnd(char *reached) const;
  char *FinishPiece();
  long long BlockOffset(size_t index) const {
    return end_offset_ - static_cast<long long>(end_ - index);
  }
  void BuildClasses();

  CharClasses classes_;
  char comment_char_ = '#';
  char single_tokens_[LINE_SIZE] = "";
  char line_[LINE_SIZE] = "";
  char *input_ = line_;  // the read position, in line_ or in the block
  long long line_count_ = 0;
  Progress *progress_ = nullptr;

  // Read-ahead. The current piece is tokenised where it lies in the block:
  // the byte after its longest possible extent (255 characters) is replaced
  // by a terminating zero while the piece is in use. Where the piece really
  // ends, after its line feed, is found only once it is done with: the line
  // feed ends the line for the tokenizer, so in the common case the
  // tokenizer has already stopped on it.
  HQMSeekableSource *ahead_ = nullptr;  // the source read ahead; null when not
  size_t begin_ = 0;                    // first byte of the current piece, or of the next
  size_t end_ = 0;                      // one past the last byte read
  bool exhausted_ = false;              // the source has no more bytes
  char *limit_ = nullptr;               // where the current piece's terminating zero stands
  char saved_ = 0;                      // the byte that the terminating zero replaced
  long long end_offset_ = 0;            // the source offset of block_[end_]
  char block_[BLOCK_BYTES + 1];         // one spare byte for the last piece's zero
};

inline bool Tokenizer::ExtractTokenSpan(const char **begin, const char **end) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(input_);
  while (classes_.of[*p] == WHITE) ++p;
  const unsigned char cls = classes_.of[*p];
  if (cls == LINE_END) {
    input_ = reinterpret_cast<char *>(const_cast<unsigned char *>(p));
    return false;
  }
  const unsigned char *start = p++;
  if (cls == TOKEN_CHAR)
    while (classes_.of[*p] == TOKEN_CHAR) ++p;
  input_ = reinterpret_cast<char *>(const_cast<unsigned char *>(p));
  *begin = reinterpret_cast<const char *>(start);
  *end = reinterpret_cast<const char *>(p);
  return true;
}

inline bool Tokenizer::NextTokenSpan(HQMSource *source, const char **begin, const char **end) {
  return ExtractTokenSpan(begin, end) || NextTokenFromNewPiece(source, begin, end);
}

}  // namespace hqm_internal

#endif
