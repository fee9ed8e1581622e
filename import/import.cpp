#include "import/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
// line, as image programs write one after the magic): a PGM/PPM header,
// which wins over a table's name.
bool Is_Pnm(const unsigned char *head, size_t size) {
  if (size < 4 || head[0] != 'P') return false;
  if (head[1] != '2' && head[1] != '3' && head[1] != '5' && head[1] != '6') return false;
  size_t i = 2;
  if (!Is_Blank(head[i])) return false;
  while (i < size && Is_Blank(head[i])) i++;
  return i < size && ((head[i] >= '0' && head[i] <= '9') || head[i] == '#');
}

// The rest of the Netpbm family, recognised so that its refusal says what is
// wrong: a PGM/PPM magic and a blank before a header that is no header; a
// PBM bitmap ("P1" or "P4", blank space, a digit or a comment); an arbitrary
// map ("P7" and a line feed).
bool Is_Other_Netpbm(const unsigned char *head, size_t size) {
  if (size < 3 || head[0] != 'P') return false;
  const unsigned char form = head[1];
  if (form == '7') return head[2] == '\n';
  if (!Is_Blank(head[2])) return false;
  if (form == '2' || form == '3' || form == '5' || form == '6') return true;
  if (form != '1' && form != '4') return false;
  size_t i = 2;
  while (i < size && Is_Blank(head[i])) i++;
  return i < size && ((head[i] >= '0' && head[i] <= '9') || head[i] == '#');
}

// The kind a file's name gives: its extension (any case) in its last path
// component. IMPORT_HQM for every other name.
ImportKind Kind_Of_Extension(const char *name) {
  if (name == nullptr) return IMPORT_HQM;
  const char *slash = std::strrchr(name, '/');
  const char *dot = std::strrchr(slash ? slash : name, '.');
  if (dot == nullptr || std::strlen(dot + 1) > 4) return IMPORT_HQM;
  char ext[5] = {};
  for (size_t i = 0; dot[1 + i] != '\0'; i++)
    ext[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1 + i])));
  static const struct {
    const char *extension;
    ImportKind kind;
  } KINDS[] = {{"csv", IMPORT_TABLE}, {"tsv", IMPORT_TABLE}, {"png", IMPORT_PNG},
               {"tif", IMPORT_TIFF},  {"tiff", IMPORT_TIFF}, {"jpg", IMPORT_JPEG},
               {"jpeg", IMPORT_JPEG}, {"npy", IMPORT_NPY},   {"pgm", IMPORT_PNM},
               {"ppm", IMPORT_PNM},   {"pnm", IMPORT_PNM},   {"pbm", IMPORT_PNM}};
  for (const auto &k : KINDS)
    if (std::strcmp(ext, k.extension) == 0) return k.kind;
  return IMPORT_HQM;
}

// The kind of a file from its name alone: a table when asked for, else its
// extension's.
ImportKind Kind_Of_Name(const char *name, const ImportOptions &options) {
  return options.as_table ? IMPORT_TABLE : Kind_Of_Extension(name);
}

// What a file of the kind starts with, as a refusal names it.
const char *Signature_Of(ImportKind kind) {
  switch (kind) {
    case IMPORT_PNG:
      return "the PNG signature";
    case IMPORT_TIFF:
      return "a TIFF header (II*, MM*, II+ or MM+)";
    case IMPORT_JPEG:
      return "a JPEG start-of-image marker";
    case IMPORT_NPY:
      return "the NumPy magic string";
    default:
      return "a PGM/PPM magic number (P2, P3, P5 or P6) and a blank";
  }
}

// The whole of a non-regular file (a pipe), within MAX_STREAMED_TABLE.
bool Read_Stream(FILE *fp, std::vector<unsigned char> *bytes, ImportReport *report) {
  unsigned char block[65536];
  for (;;) {
    const size_t n = std::fread(block, 1, sizeof block, fp);
    if (n == 0) {
      if (!std::ferror(fp)) return true;
      report->error = std::string("read failed: ") + std::strerror(errno);
      return false;
    }
    if (bytes->size() + n > MAX_STREAMED_TABLE) {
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
  const ImportKind by_name = Kind_Of_Name(name, options);
  if (by_name == IMPORT_TABLE) return IMPORT_TABLE;
  if (Is_Other_Netpbm(head, size)) return IMPORT_PNM;
  return by_name;
}

ImportKind Import_Detect(const char *path, const ImportOptions &options) {
  const bool table = Kind_Of_Name(path, options) == IMPORT_TABLE;
  // Only a regular file is looked into. Even opening a FIFO would let its
  // writer start, and closing it again would lose what the writer sent
  // (reduduv <(zcat a.hqm.gz) would then wait for ever). A folder is what
  // its name says, and is refused as that.
  struct stat named;
  if (stat(path, &named) != 0) return table ? IMPORT_TABLE : IMPORT_HQM;
  if (S_ISDIR(named.st_mode)) return Kind_Of_Name(path, options);
  if (!S_ISREG(named.st_mode)) return table ? IMPORT_TABLE : IMPORT_HQM;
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

bool Import_Is_Stream(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

ImportKind Import_Stream_Kind(FILE *fp, const char *name, const ImportOptions &options,
                              StreamHead *head) {
  static_assert(sizeof head->bytes == HEAD_SIZE, "a stream's head is as long as a file's");
  head->size = std::fread(head->bytes, 1, HEAD_SIZE, fp);
  return Import_Kind_Of(name, head->bytes, head->size, options);
}

int Import_Read_Stream(FILE *fp, const StreamHead &head, ImportKind kind,
                       const ImportOptions &options, EVD *evd, ImportReport *report) {
  HQMInit(evd);
  std::vector<unsigned char> bytes(head.bytes, head.bytes + head.size);
  if (!Read_Stream(fp, &bytes, report)) return 0;
  return Import_Read_Memory(bytes.data(), bytes.size(), kind, options, evd, report);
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

std::string Import_Misfit(const char *path, ImportKind kind, const ImportOptions &options) {
  const std::string is_a =
      std::string(path) + (kind == IMPORT_HQM ? " is an " : " is a ") + Import_Kind_Name(kind);
  if (options.page_asked && kind != IMPORT_TIFF)
    return "--page " + std::to_string(options.page) + " picks a page of a TIFF image, and " + is_a;
  if (options.no_header && kind != IMPORT_TABLE) return "--no-header is for a table, and " + is_a;
  return "";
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
      return Read_Table(data, size, options, evd, report);
    default:
      report->error = "not a kind the importers read";
      return false;
  }
}

// Whether the source starts as a file of the kind does: a file taken for its
// kind by its name alone may be empty or of no kind at all, and is then
// refused in that kind's terms rather than in its library's. Tables have no
// first bytes of their own.
bool Starts_As(ByteSource *source, ImportKind kind, ImportReport *report) {
  if (kind == IMPORT_TABLE) return true;
  const size_t size = source->Size();
  if (size == 0) {
    report->error = "the file is empty";
    return false;
  }
  unsigned char head[HEAD_SIZE];
  const size_t length = std::min(size, HEAD_SIZE);
  const unsigned char *bytes = source->Bytes(0, length, head);
  if (!bytes) {
    report->error = SOURCE_ENDED;
    return false;
  }
  if (Import_Kind_Of(nullptr, bytes, length, ImportOptions()) != kind) {
    report->error = std::string("its first bytes are not ") + Signature_Of(kind);
    return false;
  }
  return true;
}

// Read_Kind with its failures made whole: a reason always, no arrays kept.
int Read_Source(ByteSource *source, ImportKind kind, const ImportOptions &options, EVD *evd,
                ImportReport *report) {
  HQMInit(evd);
  report->is_image =
      kind == IMPORT_PNG || kind == IMPORT_TIFF || kind == IMPORT_JPEG || kind == IMPORT_PNM;
  bool ok = false;
  try {
    ok = Starts_As(source, kind, report) && Read_Kind(source, kind, options, evd, report);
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
  if (S_ISDIR(st.st_mode)) {
    report->error = "it is a folder";
    close(fd);
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    FILE *fp = fdopen(fd, "rb");
    if (!fp) {
      report->error = std::string("can't open it: ") + std::strerror(errno);
      close(fd);
      return 0;
    }
    const int ok = Import_Read_Stream(fp, StreamHead(), kind, options, evd, report);
    std::fclose(fp);
    return ok;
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
