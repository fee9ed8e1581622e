#include "tokenizer.h"

#include <climits>
#include <cstring>

#include "ascii_case.h"
#include "hqm_source.h"
#include "progress.h"

namespace hqm_internal {

Tokenizer::Tokenizer() { BuildClasses(); }

void Tokenizer::BuildClasses() { classes_ = ClassesOf(comment_char_, single_tokens_); }

void Tokenizer::SetCommentChar(char c) {
  comment_char_ = c;
  BuildClasses();
}

bool Tokenizer::SetSingleTokens(const char *tokens) {
  if (tokens == nullptr) return false;
  const size_t length = strlen(tokens);
  if (length > LINE_SIZE - 1) return false;
  for (size_t i = 0; i < length; ++i)
    if (IsWhite(static_cast<unsigned char>(tokens[i]))) return false;
  memcpy(single_tokens_, tokens, length + 1);
  BuildClasses();
  return true;
}

void Tokenizer::FilterLine(char *line, char **read_position) const {
  if (comment_char_ != '\0') {
    char *comment = strchr(line, comment_char_);
    if (comment != nullptr) *comment = '\0';
  }
  if (read_position != nullptr) *read_position = line;
}

namespace {

void CopySpan(const char *begin, const char *end, char *token) {
  const size_t length = static_cast<size_t>(end - begin);
  memcpy(token, begin, length);
  token[length] = '\0';
}

}  // namespace

bool Tokenizer::ExtractNextToken(char *token) {
  const char *begin, *end;
  if (!ExtractTokenSpan(&begin, &end)) return false;
  CopySpan(begin, end, token);
  return true;
}

bool Tokenizer::NextToken(HQMSource *source, char *token) {
  const char *begin, *end;
  if (!NextTokenSpan(source, &begin, &end)) return false;
  CopySpan(begin, end, token);
  return true;
}

bool Tokenizer::NextTokenIs(HQMSource *source, const char *expected) {
  char token[LINE_SIZE];
  if (!NextToken(source, token)) return false;
  if (SameTextIgnoringCase(token, expected)) return true;
  ReportError(progress_, "HQM error: found '%s' instead of '%s' in line %lld \n", token, expected,
              line_count_);
  return false;
}

// Reads pieces until one holds a token. The comment character needs no
// cutting here: the character classes already end the line at it.
bool Tokenizer::NextTokenFromNewPiece(HQMSource *source, const char **begin, const char **end) {
  do {
    char *piece = source != nullptr ? ReadPiece(source) : nullptr;
    if (piece == nullptr) {
      line_[0] = '\0';
      input_ = line_;
      ReportError(progress_, "HQM error: unexpected end of file in line %lld\n", line_count_);
      return false;
    }
    if (line_count_ < LLONG_MAX) ++line_count_;
    input_ = piece;
  } while (!ExtractTokenSpan(begin, end));
  return true;
}

void Tokenizer::Restart() {
  line_count_ = 0;
  line_[0] = '\0';
  input_ = line_;
}

void Tokenizer::TakeStateOf(const Tokenizer &other) {
  comment_char_ = other.comment_char_;
  memcpy(single_tokens_, other.single_tokens_, sizeof single_tokens_);
  classes_ = other.classes_;
  line_count_ = other.line_count_;
  // The other's rest lies in its own line buffer once it reads ahead no
  // more; a zero byte ends what the tokenizer sees of it.
  const size_t length = strlen(other.input_);
  memmove(line_, other.input_, length + 1);
  input_ = line_;
}

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

char *Tokenizer::ReadPiece(HQMSource *source) {
  if (ahead_ != nullptr && source == ahead_) return ReadPieceFromBlock();
  return source->ReadPiece(line_, LINE_SIZE);
}

void Tokenizer::StartReadingAhead(HQMSeekableSource *source) {
  ahead_ = source;
  begin_ = end_ = 0;
  exhausted_ = false;
  limit_ = nullptr;
  end_offset_ = source != nullptr ? source->Offset() : 0;
}

// One past the last byte of the current piece, given a position in it that
// the tokenizer reached.
char *Tokenizer::PieceEnd(char *reached) const {
  if (reached == limit_) return limit_;
  if (*reached == '\n') return reached + 1;
  char *line_feed =
      static_cast<char *>(memchr(reached, '\n', static_cast<size_t>(limit_ - reached)));
  return line_feed != nullptr ? line_feed + 1 : limit_;
}

// Ends the current piece at its true end; returns that end.
char *Tokenizer::FinishPiece() {
  char *piece_end = PieceEnd(input_);
  *limit_ = saved_;
  limit_ = nullptr;
  begin_ = static_cast<size_t>(piece_end - block_);
  return piece_end;
}

// Moves what is left of the current piece into the line buffer and seeks
// the source back over what was read ahead beyond it.
void Tokenizer::StopReadingAhead() {
  if (ahead_ == nullptr) return;
  if (limit_ != nullptr) {  // input_ lies in the piece
    char *rest = input_;
    char *piece_end = PieceEnd(rest);
    const size_t length = static_cast<size_t>(piece_end - rest);
    FinishPiece();
    memmove(line_, rest, length);
    line_[length] = '\0';
    input_ = line_;
  }
  if (end_ > begin_) ahead_->Seek(BlockOffset(begin_));
  ahead_ = nullptr;
  begin_ = end_ = 0;
}

// Keeps at least one full piece in the block while the source has bytes.
void Tokenizer::RefillBlock() {
  const size_t kept = end_ - begin_;
  memmove(block_, block_ + begin_, kept);
  begin_ = 0;
  end_ = kept;
  const size_t wanted = BLOCK_BYTES - kept;
  const size_t got = ahead_->Read(block_ + kept, wanted);
  end_ += got;
  end_offset_ += static_cast<long long>(got);
  if (got < wanted) exhausted_ = true;
  if (progress_ != nullptr) progress_->Show(end_offset_);
}

char *Tokenizer::ReadPieceFromBlock() {
  if (limit_ != nullptr) FinishPiece();
  if (end_ - begin_ < LINE_SIZE - 1 && !exhausted_) RefillBlock();
  size_t length = end_ - begin_;
  if (length == 0) return nullptr;
  if (length > LINE_SIZE - 1) length = LINE_SIZE - 1;
  char *start = block_ + begin_;
  limit_ = start + length;
  saved_ = *limit_;
  *limit_ = '\0';
  return start;
}

long long Tokenizer::SkipRestOfPiece() {
  FinishPiece();
  line_[0] = '\0';
  input_ = line_;
  return BlockOffset(begin_);
}

bool Tokenizer::ResumeAt(long long offset, long long pieces) {
  HQMSeekableSource *source = ahead_;
  line_[0] = '\0';
  input_ = line_;
  line_count_ = pieces;
  if (source == nullptr || !source->Seek(offset)) {
    ahead_ = nullptr;
    ReportError(progress_, "HQM error: unexpected end of file in line %lld\n", line_count_);
    return false;
  }
  StartReadingAhead(source);
  return true;
}

}  // namespace hqm_internal
