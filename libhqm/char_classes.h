// What each byte is to the tokenizer, one table look-up a byte: part of a
// token, white space, a token by itself, or the end of the line's tokens.
#ifndef REDUDUV_LIBHQM_CHAR_CLASSES_H
#define REDUDUV_LIBHQM_CHAR_CLASSES_H

namespace hqm_internal {

// Pieces of input are at most LINE_SIZE - 1 characters; token buffers hold
// LINE_SIZE.
enum { LINE_SIZE = 256 };

enum CharClass : unsigned char { TOKEN_CHAR = 0, WHITE = 1, SINGLE = 2, LINE_END = 3 };

// The comment and single-token characters every dataset is read with.
constexpr char kDatasetCommentChar = '#';
constexpr char kDatasetSingleTokens[] = "[],=():";

constexpr bool IsWhite(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct CharClasses {
  unsigned char of[256];
};

// The comment character ends the line for the tokenizer exactly as cutting
// the line there would, without a scan of every line for it. A line feed
// can only be the last character of a piece; ending the line on it lets a
// piece's end be found without a scan of its own. A zero byte ends what
// the tokenizer sees of a piece, as it ends a C string.
constexpr CharClasses ClassesOf(char comment_char, const char *single_tokens) {
  CharClasses classes{};
  for (int c = 0; c < 256; ++c)
    classes.of[c] = IsWhite(static_cast<unsigned char>(c)) ? WHITE : TOKEN_CHAR;
  for (const char *s = single_tokens; *s != '\0'; ++s)
    classes.of[static_cast<unsigned char>(*s)] = SINGLE;
  classes.of[static_cast<unsigned char>(comment_char)] = LINE_END;
  classes.of[static_cast<unsigned char>('\n')] = LINE_END;
  classes.of[0] = LINE_END;
  return classes;
}

// The classes of a dataset read: fixed for the whole read, so the record
// parsers look them up in a table known when the program is built.
constexpr CharClasses kDatasetClasses = ClassesOf(kDatasetCommentChar, kDatasetSingleTokens);

}  // namespace hqm_internal

#endif
