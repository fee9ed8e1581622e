#include "model/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "base/log.h"
#include "model/configuration.h"
#include "model/extension_block.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/view.h"

int conf_reset = 0;

namespace {

// The default file, and the name under which messages mention it.
const char kDefaultConfigPath[] = "./.vozaderaz";
const char kDefaultConfigName[] = ".vozaderaz";

const char kSettingDefaults[] = "       Setting default configuration.\n";

bool Read_Block(FILE *f, uint8_t *block, size_t size) {
  return std::fread(block, 1, size, f) == size;
}

bool Write_Block(FILE *f, const uint8_t *block, size_t size) {
  return std::fwrite(block, 1, size, f) == size;
}

// Opens a configuration file for reading; null unless it is a regular file.
// Opening must never block: a FIFO waits in open() for a writer that may
// never come, and a device may be anything. So nothing but a regular file is
// opened at all, the open itself does not wait (O_NONBLOCK), and the file
// opened is checked again in case the name was replaced in between. A
// directory, a FIFO or a device is reported as a file that cannot be opened.
FILE *Open_Regular_File(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE *f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (!f) close(fd);
  return f;
}

// Bytes of the file that follow some already read: those at the start of
// what turned out to be the colouring block.
struct File_Bytes {
  FILE *f;
  const uint8_t *pending;
  size_t pending_size;

  size_t operator()(uint8_t *out, size_t size) {
    const size_t from_pending = std::min(size, pending_size);
    std::memcpy(out, pending, from_pending);
    pending += from_pending;
    pending_size -= from_pending;
    if (from_pending == size) return size;
    return from_pending + std::fread(out + from_pending, 1, size - from_pending, f);
  }
};

// What the last read found wrong with its colouring block; empty when the
// block was sound or absent.
std::string coloring_damage;

// The files whose selections were taken take their colourings from the
// block, or the defaults when it holds none for them: a file written
// without the block was written when every colouring was the default.
void Take_Colorings(const std::vector<FileColoring> &colorings, int taken) {
  for (int i = 0; i < taken; i++)
    gui[i].coloring = static_cast<size_t>(i) < colorings.size() ? colorings[i] : FileColoring();
}

// Reads the colouring block whose first `got` bytes are at `start`; a
// damaged block is never trusted.
void Take_Coloring_Block(FILE *f, const uint8_t *start, size_t got, int taken) {
  File_Bytes bytes{f, start, got};
  std::vector<FileColoring> colorings;
  if (!Read_Coloring_Block(std::ref(bytes), &colorings, &coloring_damage)) colorings.clear();
  Take_Colorings(colorings, taken);
}

// No run shows so many files (the selection panel could not hold them): a
// file with more blocks than this is not searched on to its end, which
// for some large file named by mistake would take long.
const int kMostBlocksSkipped = 1 << 16;

// Past the selections this run needs: the selection blocks of files beyond
// this run's count, if any, then perhaps the colouring block.
void Find_Coloring_Block(FILE *f, int taken) {
  for (int skipped = 0; skipped <= kMostBlocksSkipped; skipped++) {
    uint8_t block[SELECTION_BLOCK_SIZE];
    if (!Read_Block(f, block, COLORING_BLOCK_MARKER_SIZE)) break;
    if (Is_Coloring_Block_Marker(block)) {
      Take_Coloring_Block(f, block, COLORING_BLOCK_MARKER_SIZE, taken);
      return;
    }
    if (!Read_Block(f, block + COLORING_BLOCK_MARKER_SIZE,
                    SELECTION_BLOCK_SIZE - COLORING_BLOCK_MARKER_SIZE))
      break;
  }
  Take_Colorings({}, taken);
}

int Read_Selections(FILE *f) {
  for (int i = 0; gui && i < number_of_hqms; i++) {
    uint8_t selection_block[SELECTION_BLOCK_SIZE];
    const size_t got = std::fread(selection_block, 1, sizeof selection_block, f);
    // The writing run had fewer files than this one: its colouring block
    // stands where this file's selection block would. The selections end
    // here, as at the end of a short file.
    if (got >= COLORING_BLOCK_MARKER_SIZE && Is_Coloring_Block_Marker(selection_block)) {
      Take_Coloring_Block(f, selection_block, got, i);
      return CONFIG_READ_SELECTION_BLOCK;
    }
    if (got < sizeof selection_block) {
      Take_Colorings({}, i);
      return CONFIG_READ_SELECTION_BLOCK;
    }
    Decode_Selection_Block(selection_block, &gui[i]);
  }
  if (gui) Find_Coloring_Block(f, number_of_hqms);
  return CONFIG_READ_OK;
}

int Read_Blocks(FILE *f) {
  uint8_t conf_block[CONFIGURATION_BLOCK_SIZE];
  if (!Read_Block(f, conf_block, sizeof conf_block)) return CONFIG_READ_CONFIG_BLOCK;
  // A NaN is not equal to 1.0 either.
  if (!(Configuration_Block_Version(conf_block) == 1.0)) return CONFIG_READ_VERSION;
  // Each block reaches its live record only once it has been read whole, so
  // a failed read never leaves a half-overwritten record.
  Decode_Configuration(conf_block, &configuration);

  uint8_t view_block[VIEW_BLOCK_SIZE];
  if (!Read_Block(f, view_block, sizeof view_block)) return CONFIG_READ_VIEW_BLOCK;
  Decode_View_State(view_block, &view);

  // Blocks of files beyond this run's count are ignored.
  return Read_Selections(f);
}

bool Write_Blocks(FILE *f) {
  uint8_t conf_block[CONFIGURATION_BLOCK_SIZE];
  Encode_Configuration(configuration, conf_block);
  if (!Write_Block(f, conf_block, sizeof conf_block)) return false;

  uint8_t view_block[VIEW_BLOCK_SIZE];
  Encode_View_State(view, view_block);
  if (!Write_Block(f, view_block, sizeof view_block)) return false;

  for (int i = 0; gui && i < number_of_hqms; i++) {
    uint8_t selection_block[SELECTION_BLOCK_SIZE];
    Encode_Selection_Block(gui[i], selection_block);
    if (!Write_Block(f, selection_block, sizeof selection_block)) return false;
  }
  // Only when a setting beyond the specified blocks is not the default:
  // with the defaults the file keeps the specified layout, byte for byte.
  const std::vector<ExtensionSection> sections =
      gui ? Extension_Sections(gui, number_of_hqms) : std::vector<ExtensionSection>();
  if (sections.empty()) return true;
  const std::vector<uint8_t> block = Encode_Extension_Block(sections);
  return Write_Block(f, block.data(), block.size());
}

// Reads the file and, unless in a batch run, logs the outcome under the name
// the user knows the file by; a damaged colouring block is reported even in
// a batch run, since the document would silently lose its colours.
int Read_And_Report(const char *path, const char *name) {
  const int result = Read_Configuration_From_File(path);
  Configuration_Read_Error(result, name, log_msg);
  if (!batch_on) LogMessage(log_msg);
  char warning[LOG_MSG_SIZE];
  if (Configuration_Coloring_Warning(name, warning)) LogMessage(warning);
  return result;
}

// A batch run has no log window: a file the user named on the command line
// that cannot be used is still reported (on standard error), or the run
// would end in a document that silently ignores it.
void Report_Named_File_In_Batch(int result) {
  if (batch_on && result != CONFIG_READ_OK) LogMessage(log_msg);
}

}  // namespace

int Read_Configuration_From_File(const char *path) {
  coloring_damage.clear();
  if (!path) return CONFIG_READ_OPEN_FAILED;
  FILE *f = Open_Regular_File(path);
  if (!f) return CONFIG_READ_OPEN_FAILED;
  const int result = Read_Blocks(f);
  std::fclose(f);
  return result;
}

int Write_Configuration_To_File(const char *path) {
  // Written beside the target and renamed over it once complete: a failed
  // write keeps the earlier file, and a link planted at the name (a shared
  // folder) is replaced rather than written through.
  File_Replacement file;
  if (!file.Open(path)) return CONFIG_WRITE_OPEN_FAILED;
  // The buffered tail reaches the disk only at the close, so a failed close
  // is a short write as well.
  return Write_Blocks(file.stream()) && file.Commit() ? CONFIG_WRITE_OK : CONFIG_WRITE_SHORT;
}

void Configuration_Read_Error(int code, const char *file_name, char *buffer) {
  const char *format;
  switch (code) {
    case CONFIG_READ_OPEN_FAILED:
      format = "ERROR: failed openning configuration file %s\n";
      break;
    case CONFIG_READ_CONFIG_BLOCK:
      format = "ERROR: failed reading configuration block from file %s\n";
      break;
    case CONFIG_READ_VERSION:
      format = "ERROR: version of configuration file %s doesn't match that of viewer\n";
      break;
    case CONFIG_READ_VIEW_BLOCK:
      format = "ERROR: failed reading viewing block from file %s\n";
      break;
    case CONFIG_READ_SELECTION_BLOCK:
      format = "ERROR: failed reading one of the selection blocks from file %s\n";
      break;
    case CONFIG_READ_OK:
      format = "configuration read successfully from file %s\n";
      break;
    default:
      return;
  }
  const int length = std::snprintf(buffer, LOG_MSG_SIZE, format, file_name ? file_name : "");
  // A name too long for the log buffer is cut; the line still ends with its
  // line feed so that the next log line starts on a line of its own.
  if (length >= LOG_MSG_SIZE) buffer[LOG_MSG_SIZE - 2] = '\n';
}

int Configuration_Coloring_Warning(const char *file_name, char *buffer) {
  if (coloring_damage.empty()) return 0;
  const int length =
      std::snprintf(buffer, LOG_MSG_SIZE,
                    "Warning: colour settings of configuration file %s are damaged (%s); using the "
                    "defaults\n",
                    file_name ? file_name : "", coloring_damage.c_str());
  if (length >= LOG_MSG_SIZE) buffer[LOG_MSG_SIZE - 2] = '\n';
  return 1;
}

void Initialize_Configuration() {
  if (CLI_config_file_name) {
    // A file the user named is not replaced by the default file; when it
    // cannot be used the run starts from the defaults.
    const int result = Read_And_Report(CLI_config_file_name, CLI_config_file_name);
    Report_Named_File_In_Batch(result);
    if (result != CONFIG_READ_OK) {
      Reset_Configuration();
      if (!batch_on) LogMessage(kSettingDefaults);
      // Without the file's whole view block there is no view to start from:
      // every point would be drawn on one spot. The view is fitted to the
      // data; a file that failed only in a selection block keeps its view.
      if (result <= CONFIG_READ_VIEW_BLOCK) conf_reset = 1;
    }
  } else if (Read_And_Report(kDefaultConfigPath, kDefaultConfigName) != CONFIG_READ_OK) {
    Reset_Configuration();
    conf_reset = 1;  // the caller fits the view to the data once it is fetched
    view.mode = VIEW_25D;
    if (every_file_an_image) Apply_Image_Start_Up();
    if (!batch_on) LogMessage(kSettingDefaults);
  }
  // An interactive caller refreshes the configure window and the selection
  // panel from the records afterwards.
}
