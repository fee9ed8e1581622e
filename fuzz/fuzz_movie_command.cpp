// Fuzz target for the converter command of the record window. The input is
// five choice bytes (frames per second, first and last frame, movie format)
// followed by the template and the movie name, split at the first NUL byte;
// both are cut to the 255 characters the window's fields hold.
//
// The expansion must never write past its 10000-byte buffer (the sanitizers
// watch a buffer allocated to exactly that size), must leave it terminated,
// must answer one of its three results, and must quote the movie name so that
// a POSIX shell reads it back as exactly that one word.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "documents/movie_command.h"

namespace {

// Reads one word written by Append_Shell_Word back as sh does: text in
// single quotes is literal, and '\'' between two quoted parts is one quote.
bool Read_Shell_Word(const std::string &word, std::string *text) {
  text->clear();
  size_t k = 0;
  while (k < word.size()) {
    if (word[k] == '\'') {
      const size_t end = word.find('\'', k + 1);
      if (end == std::string::npos) return false;
      text->append(word, k + 1, end - k - 1);
      k = end + 1;
    } else if (word[k] == '\\' && k + 1 < word.size()) {
      text->push_back(word[k + 1]);
      k += 2;
    } else {
      return false;  // anything unquoted could be split or expanded
    }
  }
  return true;
}

// A text field holds no NUL: its text ends at the first one.
std::string Field(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  return std::string(text, strnlen(text, size)).substr(0, MOVIE_TEXT_SIZE - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5) return 0;
  const int fps = 2 + data[0] % 9;
  const int first = 1 + data[1] % 499;
  const int last = first + data[2] % 499;
  const int format = data[3] % 4 == 3 ? -1 : data[3] % 3;  // also out of range
  const bool quote_only = data[4] & 1;
  data += 5;
  size -= 5;
  const uint8_t *split = static_cast<const uint8_t *>(std::memchr(data, 0, size));
  const size_t template_size = split ? static_cast<size_t>(split - data) : size;
  const std::string template_text = Field(data, template_size);
  const std::string movie =
      split ? Field(split + 1, size - template_size - 1) : std::string("Noname.mpg");

  if (quote_only) {
    char whole[4 * MOVIE_TEXT_SIZE + 3] = "";
    if (!Append_Shell_Word(movie.c_str(), whole, sizeof whole)) std::abort();
    std::string read_back;
    if (!Read_Shell_Word(whole, &read_back) || read_back != movie) std::abort();
    // In a buffer of exactly the size needed it fits; one byte less and it
    // leaves the buffer as it was.
    const size_t needed = std::strlen(whole) + 1;
    for (size_t room : {needed, needed - 1}) {
      char *out = static_cast<char *>(std::malloc(room));
      out[0] = '\0';
      const bool fitted = Append_Shell_Word(movie.c_str(), out, room);
      if (fitted != (room == needed) || (fitted && std::strcmp(out, whole) != 0) ||
          (!fitted && out[0] != '\0'))
        std::abort();
      std::free(out);
    }
    return 0;
  }

  char *command = static_cast<char *>(std::malloc(CONVERSION_COMMAND_SIZE));
  const int result = Expand_Conversion_Command(template_text.c_str(), fps, first, last, format,
                                               movie.c_str(), command);
  if (result != COMMAND_EXPANDED && result != COMMAND_UNDEFINED_DIRECTIVE &&
      result != COMMAND_TOO_LONG)
    std::abort();
  if (std::memchr(command, '\0', CONVERSION_COMMAND_SIZE) == nullptr) std::abort();
  // A command that holds the movie ends with it, quoted.
  if (result == COMMAND_EXPANDED && template_text.find("%movie") != std::string::npos) {
    char quoted[4 * MOVIE_TEXT_SIZE + 3] = "";
    if (!Append_Shell_Word(movie.c_str(), quoted, sizeof quoted)) std::abort();
    const size_t length = std::strlen(command), quoted_length = std::strlen(quoted);
    if (length < quoted_length || std::strcmp(command + length - quoted_length, quoted) != 0)
      std::abort();
  }
  std::free(command);
  return 0;
}
