// Letter case as keywords and names compare it: in ASCII only, so that the
// locale a program runs in can never change what a keyword matches.
#ifndef REDUDUV_LIBHQM_ASCII_CASE_H
#define REDUDUV_LIBHQM_ASCII_CASE_H

namespace hqm_internal {

inline char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool SameTextIgnoringCase(const char *a, const char *b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

}  // namespace hqm_internal

#endif
