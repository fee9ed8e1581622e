#include "import/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "import/columns.h"

namespace {

// How many first bytes decide the kind: room for a PGM/PPM magic, blanks and
// the first digit.
constexpr size_t HEAD_SIZE = 64;

// A table read from a pipe is held in memory whole; beyond this it is refused.
constexpr size_t MAX_STREAMED_TABLE = size_t{1} << 31;

bool Starts_With(const unsigned char *head, size_t size, const char *magic, size_t length) {
  return size >= length && std::memcmp(head, magic, length) == 0;
}

bool Is_Blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "P5", "P6", "P2" or "P3", then blank space, then a digit (or a '#' comment
// line, as image programs write one after the magic).
bool Is_Pnm(const unsigned char *head, size_t size) {
  if (size < 4 || head[0] != 'P') return false;
  if (head[1] != '2' && head[1] != '3' && head[1] != '5' && head[1] != '6') return false;
  size_t i = 2;
  if (!Is_Blank(head[i])) return false;
  while (i < size && Is_Blank(head[i])) i++;
  return i < size && ((head[i] >= '0' && head[i] <= '9') || head[i] == '#');
}

bool Has_Table_Extension(const char *name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length < 4) return false;
  const char *ext = name + length - 4;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  char e[5] = {lower(ext[0]), lower(ext[1]), lower(ext[2]), lower(ext[3]), '\0'};
  return std::strcmp(e, ".csv") == 0 || std::strcmp(e, ".tsv") == 0;
}

// The whole of a non-regular file (a pipe), within MAX_STREAMED_TABLE.
bool Read_Stream(int fd, std::vector<unsigned char> *bytes, ImportReport *report) {
  unsigned char block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      report->error = std::string("read failed: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (bytes->size() + static_cast<size_t>(n) > MAX_STREAMED_TABLE) {
      report->error = "a table read from a stream may hold at most 2 GiB";
      return false;
    }
    try {
      bytes->insert(bytes->end(), block, block + n);
    } catch (const std::bad_alloc &) {
      report->error = "not enough memory to hold the table";
      return false;
    }
  }
}

}  // namespace

ImportKind Import_Kind_Of(const char *name, const unsigned char *head, size_t size,
                          const ImportOptions &options) {
  if (Starts_With(head, size, "\x89PNG", 4)) return IMPORT_PNG;
  if (Starts_With(head, size, "II*\0", 4) || Starts_With(head, size, "MM\0*", 4) ||
      Starts_With(head, size, "II+\0", 4) || Starts_With(head, size, "MM\0+", 4))
    return IMPORT_TIFF;
  if (Starts_With(head, size, "\xFF\xD8\xFF", 3)) return IMPORT_JPEG;
  if (Starts_With(head, size, "\x93NUMPY", 6)) return IMPORT_NPY;
  if (Is_Pnm(head, size)) return IMPORT_PNM;
  if (options.as_table || Has_Table_Extension(name)) return IMPORT_TABLE;
  return IMPORT_HQM;
}

ImportKind Import_Detect(const char *path, const ImportOptions &options) {
  const bool table = options.as_table || Has_Table_Extension(path);
  // Only a regular file is looked into. Even opening a FIFO would let its
  // writer start, and closing it again would lose what the writer sent
  // (reduduv <(zcat a.hqm.gz) would then wait for ever).
  struct stat named;
  if (stat(path, &named) != 0 || !S_ISREG(named.st_mode)) return table ? IMPORT_TABLE : IMPORT_HQM;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return table ? IMPORT_TABLE : IMPORT_HQM;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return table ? IMPORT_TABLE : IMPORT_HQM;
  }
  unsigned char head[HEAD_SIZE];
  size_t got = 0;
  while (got < HEAD_SIZE) {
    const ssize_t n = pread(fd, head + got, HEAD_SIZE - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return Import_Kind_Of(path, head, got, options);
}

const char *Import_Kind_Name(ImportKind kind) {
  switch (kind) {
    case IMPORT_PNG:
      return "PNG image";
    case IMPORT_TIFF:
      return "TIFF image";
    case IMPORT_JPEG:
      return "JPEG image";
    case IMPORT_NPY:
      return "NumPy array";
    case IMPORT_PNM:
      return "PGM/PPM image";
    case IMPORT_TABLE:
      return "table";
    default:
      return "HQM file";
  }
}

namespace {

// One reader over one source. A .npy array and a TIFF image stream from the
// source; the other kinds take the whole file at once (images are bounded in
// size, and their libraries and the table reader want it whole).
bool Read_Kind(ByteSource *source, ImportKind kind, const ImportOptions &options, EVD *evd,
               ImportReport *report) {
  if (kind == IMPORT_NPY) return Read_Npy(source, options, evd, report);
  if (kind == IMPORT_TIFF) return Read_Tiff(source, options, evd, report);
  const size_t size = source->Size();
  const unsigned char *data = size ? source->Bytes(0, size) : nullptr;
  if (size && !data) {
    report->error = SOURCE_ENDED;
    return false;
  }
  switch (kind) {
    case IMPORT_PNG:
      return Read_Png(data, size, options, evd, report);
    case IMPORT_JPEG:
      return Read_Jpeg(data, size, options, evd, report);
    case IMPORT_PNM:
      return Read_Pnm(data, size, options, evd, report);
    case IMPORT_TABLE:
      return Read_Table(data, size, evd, report);
    default:
      report->error = "not a kind the importers read";
      return false;
  }
}

// Read_Kind with its failures made whole: a reason always, no arrays kept.
int Read_Source(ByteSource *source, ImportKind kind, const ImportOptions &options, EVD *evd,
                ImportReport *report) {
  HQMInit(evd);
  report->is_image =
      kind == IMPORT_PNG || kind == IMPORT_TIFF || kind == IMPORT_JPEG || kind == IMPORT_PNM;
  bool ok = false;
  try {
    ok = Read_Kind(source, kind, options, evd, report);
  } catch (const std::bad_alloc &) {
    report->error = "not enough memory";
    ok = false;
  }
  if (!ok) {
    HQMFree(evd);
    HQMInit(evd);
    if (report->error.empty()) report->error = "unreadable";
    // The image libraries' messages may quote the file: one line, and no
    // control character of it reaches the terminal.
    for (char &c : report->error)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    report->is_image = false;
    return 0;
  }
  return 1;
}

}  // namespace

int Import_Read_Memory(const unsigned char *data, size_t size, ImportKind kind,
                       const ImportOptions &options, EVD *evd, ImportReport *report) {
  MemorySource source(data, size);
  return Read_Source(&source, kind, options, evd, report);
}

int Import_Read_File(const char *path, ImportKind kind, const ImportOptions &options, EVD *evd,
                     ImportReport *report) {
  HQMInit(evd);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    report->error = std::string("can't open it: ") + std::strerror(errno);
    return 0;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    report->error = std::string("can't open it: ") + std::strerror(errno);
    close(fd);
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    std::vector<unsigned char> bytes;
    const bool read_ok = Read_Stream(fd, &bytes, report);
    close(fd);
    if (!read_ok) return 0;
    return Import_Read_Memory(bytes.data(), bytes.size(), kind, options, evd, report);
  }
  // The file is read, not mapped: a mapped file that another program
  // shortens while it is read kills the reader with SIGBUS. A file that
  // shrinks is read as far as it goes and refused; one that grows is read to
  // the size it had.
  FileSource source(fd, static_cast<size_t>(st.st_size));
  const int ok = Read_Source(&source, kind, options, evd, report);
  close(fd);
  return ok;
}
