// Reading the parts of an EPS document the viewer wrote.
#ifndef REDUDUV_TESTS_SUPPORT_EPS_DOCUMENT_H
#define REDUDUV_TESTS_SUPPORT_EPS_DOCUMENT_H

#include <cstring>
#include <string>

// The last lines of the prolog and the closing lines of every document.
inline const char DATA_SECTION[] = "% Data Section\n% ---------------------------\n\n";
inline const char CLOSING[] = "end grestore showpage\n%%Trailer\n";

// The lines between the prolog and the closing lines.
inline std::string Data_Lines(const std::string &document) {
  size_t start = document.find(DATA_SECTION);
  size_t end = document.rfind(CLOSING);
  if (start == std::string::npos || end == std::string::npos) return "<not a document>";
  start += std::strlen(DATA_SECTION);
  return document.substr(start, end - start);
}

#endif
