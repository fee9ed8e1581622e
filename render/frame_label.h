// The frame labels of the configuration as drawable text.
#ifndef REDUDUV_RENDER_FRAME_LABEL_H
#define REDUDUV_RENDER_FRAME_LABEL_H

#include <cstring>

#include "model/configuration.h"

// A label field as text, cut at the field's end in case its terminating NUL
// is missing (a damaged configuration file).
inline const char *Frame_Label(const char (&field)[CONFIG_LABEL_SIZE],
                               char (&text)[CONFIG_LABEL_SIZE + 1]) {
  std::memcpy(text, field, CONFIG_LABEL_SIZE);
  text[CONFIG_LABEL_SIZE] = '\0';
  return text;
}

#endif
