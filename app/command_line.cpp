/*
 * Turns the words of the command line into the start-up globals and loads datasets along the way.
 * Load_Command_Line offers each word first to the long options, then to the one-letter options,
 * and takes what is left as a dataset name. The loaders choose a reader by the kind of input and
 * fill the slot evd[number_of_hqms]; the count goes up only after a successful read, so it marks
 * both the next free slot and how many datasets must be released. An error or a help request stops
 * the parsing at once, with the datasets loaded so far left for Release_Datasets.
 */
#include "app/command_line.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hqm_source.h"
#include "import/import.h"
#include "model/startup.h"

// Must be set before Load_Command_Line runs, since the call is made during parsing; main sets it
// to Prepare_Document.
void (*batch_document_named)(const char *name) = nullptr;

namespace {

// Sizes beyond this cannot be drawn: canvas coordinates are 16-bit.
constexpr int MAX_WINDOW_DIMENSION = 32767;

const char RULE[] = "---------------------------------------------------------------------------\n";

// Fixed lines of the help text between the two rule blocks.
const char *const USAGE_LINES[] = {
    // One line, split only to fit the source's width.
    ("Usage : reduduv [-hv] [-d <num>] [-s <sum>] [-p <out file>] [-c config_file] [<hqm-file> "
     "...]\n"),
    "\n",
    "        reduduv is a generic HQM interactive viewer. It reads and visualizes \n",
    "        any number of HQM files in either 2D, 2.5D, or 3D, and produces\n",
    "        hardcopies of any view set by the user.\n",
    "flags : -d <display size>      To overide default Display size \n",
    "      : -s <panel width>       to overide default Selection panel width\n",
    "      : -v                     to print Version and feature log\n",
    "      : -c <config_file>       to load the given Configuration  file upon initialization\n",
    "      : -p <out print file>    to run in batch Printing mode\n",
    "      : -h                     to get this brief Help message\n",
    "\n",
    "Configuration: The program maintains few parameters which are not likely\n",
    "    to change too frequently. Collectively, they are called the 'configuration'.\n",
    "    Although the configuration can be changed interactively at any time,\n",
    "    upon activation the program configures the session by loading the first\n",
    "    it founds from the following:\n",
    "      (1) a configuration file specified in the command line (-c switch),\n",
    "      (2) a default configuration file .vozaderaz in the the currect directory, or\n",
    "      (3) a default built in (haedcoded) configuration.\n",
    "    Configuration files are binary and can't be created or edited with a text editor.\n",
    "    The only way to create them is through the Save button in the configuration window.\n",
    "\n",
    "Batch mode : using the -p switch one can produce a printable output of whatever\n",
    "    would be displayed on the program's canvas had it started in the default   \n",
    "    interactive mode. This feature becomes particularly usful in conjunction\n",
    "    with the -c switch, which allows the user to start with a previously saved\n",
    "    configuration. Alternatively, the .vozaderaz should be set appropriately\n",
    "    to correspond to the number and type of input HQMs.\n",
    "    If no configuration file is given or the .vozaderaz doesn't correspond to the \n",
    "    input, the output is unpredictable. \n",
    "\n",
};

const char *const VERSION_FEATURE_LINES[] = {
    "\n",
    "Wish List :\n",
    "      1 - More 2.5D visualizations\n",
    "      2 - Arrows on frame axes \n",
    "      3 - Help window\n",
    "\n",
    "Additional features of version V1.00 :\n",
    "      1 - Toggle box for individual HQM files\n",
    "      2 - Projection of data set to image plane in 3D mode\n",
    "      3 - Record feature\n",
    "      3 - Simpler bath mode interface (older CLI kept for compatibility)\n",
    "\n",
    "Original features of beta version V0.99 :\n",
    "      1 - HQM information is presentable in 2D, 2.5D, or 3D \n",
    "      2 - 2.5D visualization now includes 5 basic methods \n",
    "      3 - Support for multiple HQM files. \n",
    "      4 - Full support for printing whatever is viewed to printer/file/previewer\n",
    "      5 - Batch mode to create output off line\n",
};

// Reads "%d" the way scanf does (leading white space, a sign, at least one
// digit), saturating instead of overflowing. Advances *text past the number.
bool Scan_Int(const char **text, int *value) {
  // Works on a copy of the pointer, so *text and *value stay as they were when no number is found.
  const char *p = *text;
  while (std::isspace(static_cast<unsigned char>(*p))) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // A sign without a digit after it is no number: "-" and "+x" both fail here.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long magnitude = 0;
  // Digits past the limit are still skipped but no longer added, so magnitude stays below
  // 21474836490 and cannot overflow. For "99999999999" it stops at 9999999999 after ten digits,
  // the eleventh is passed over, and the result becomes INT_MAX. The limit is INT_MAX + 1 because
  // INT_MIN has that magnitude.
  for (; std::isdigit(static_cast<unsigned char>(*p)); p++)
    if (magnitude <= INT_MAX + 1LL) magnitude = magnitude * 10 + (*p - '0');
  long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT_MAX) signed_value = INT_MAX;
  if (signed_value < INT_MIN) signed_value = INT_MIN;
  *value = static_cast<int>(signed_value);
  *text = p;
  return true;
}

// A -d or -s value the viewer can use, or a refusal on standard error.
bool Take_Window_Dimension(const char *option, const char *word, int *target) {
  int value = Parse_Leading_Int(word);
  // A word without leading digits arrives as 0 and is refused here together with a real 0, while
  // "512px" passes as 512. The target keeps its earlier value after a refusal.
  if (value < 1 || value > MAX_WINDOW_DIMENSION) {
    std::fprintf(stderr, "REDUDUV error: %s needs a size from 1 to %d pixels, not '%s'\n", option,
                 MAX_WINDOW_DIMENSION, word);
    return false;
  }
  *target = value;
  return true;
}

bool Take_Output_File(const char *word) {
  // The comparison is >= because strcpy also writes the terminating null: a name may have at most
  // BATCH_OUTFILE_SIZE - 1 characters.
  if (std::strlen(word) >= BATCH_OUTFILE_SIZE) {
    std::fprintf(stderr, "REDUDUV error: output file name is longer than %d characters\n",
                 BATCH_OUTFILE_SIZE - 1);
    return false;
  }
  std::strcpy(batch.OutFile, word);
  return true;
}

// The long options' lines that -h adds after the usage text.
const char *const LONG_OPTION_LINES[] = {
    "Other data : images (PNG, TIFF, BigTIFF, JPEG, PGM/PPM), NumPy .npy arrays and\n",
    "    .csv/.tsv tables open like HQM files. Before a file name:\n",
    "      : --as-table             read the next file as a delimited text table\n",
    "      : --no-header            read the first row of the next table as data\n",
    "      : --page <K>             show page K (from 1) of the next file, a multi-page TIFF\n",
    "      : --as-points            read the .npy arrays that follow as point lists\n",
    "      : --as-image             read the .npy arrays that follow as images\n",
    "Batch documents : -p with a name ending in .png, .pdf or .svg writes that\n",
    "    format (any other name EPS).\n",
    "      : --scale <K>            a PNG K times larger (K from 1 to 16)\n",
    "      : --compact              leave out every element that a later, identical\n",
    "                               element paints over again (EPS, PDF, SVG)\n",
    "\n",
};

// Whether the options asked for the file apply to its kind; one error line
// when they do not.
bool Options_Fit(const char *word, ImportKind kind, const ImportOptions &options) {
  const std::string misfit = Import_Misfit(word, kind, options);
  if (misfit.empty()) return true;
  std::fprintf(stderr, "REDUDUV error: %s\n", misfit.c_str());
  return false;
}

// A file of one of the kinds of import/: one error line when it can't be
// read, one line per note when it can.
bool Load_Imported_File(char *word, ImportKind kind, const ImportOptions &options, bool *is_image) {
  ImportReport report;
  // Reads straight into the next free slot. After a failure the count is unchanged, so
  // Release_Datasets does not visit this slot.
  if (!Import_Read_File(word, kind, options, &evd[number_of_hqms], &report)) {
    std::fprintf(stderr, "REDUDUV error: can't read %s as a %s: %s\n", word, Import_Kind_Name(kind),
                 report.error.c_str());
    return false;
  }
  for (const std::string &note : report.notes)
    std::fprintf(stderr, "INFO : %s: %s\n", word, note.c_str());
  *is_image = report.is_image;
  // Keeps the pointer, not a copy; the name lives in argv, so Release_Datasets frees the array but
  // not the strings.
  in_file[number_of_hqms] = word;
  number_of_hqms++;
  return true;
}

// A stream that cannot be looked into before it is read: standard input
// (word null) or a pipe or FIFO named by word. Its first bytes choose the
// reader as a file's do; an HQM stream is read as it arrives.
bool Load_Stream(FILE *fp, char *word, const ImportOptions &options, bool *is_image) {
  const char *shown = word ? word : "standard input";
  StreamHead head;
  // Looking at the kind takes bytes out of the stream, which cannot be rewound. They are kept in
  // head, and both readers below need head along with fp to see the data from its start.
  const ImportKind kind = Import_Stream_Kind(fp, word, options, &head);
  if (!Options_Fit(shown, kind, options)) return false;
  EVD *slot = &evd[number_of_hqms];
  if (kind != IMPORT_HQM) {
    ImportReport report;
    if (!Import_Read_Stream(fp, head, kind, options, slot, &report)) {
      std::fprintf(stderr, "REDUDUV error: can't read %s as a %s: %s\n", shown,
                   Import_Kind_Name(kind), report.error.c_str());
      return false;
    }
    for (const std::string &note : report.notes)
      std::fprintf(stderr, "INFO : %s: %s\n", shown, note.c_str());
    *is_image = report.is_image;
  } else {
    HQMStreamSource rest(fp);
    // Puts the bytes already taken back in front of the rest of the stream. The source refers to
    // head and rest, so both have to outlive the read.
    HQMPrefixedSource source(head.bytes, head.size, &rest);
    if (!HQMReadSource(&source, slot)) {
      if (word) {
        std::fprintf(stderr, "REDUDUV error: can't read early vision data from %s..\n", word);
        std::fprintf(stderr,
                     "               File is either corrupted, empty or not an HQM format.\n");
      } else {
        std::fprintf(stderr, "REDUDUV error: can't read early vision data from stdin.\n");
        std::fprintf(stderr,
                     "               Data is either corrupted, empty or not an HQM format.\n");
      }
      return false;
    }
  }
  // For standard input word is null, so an entry of in_file can be null and its users must allow
  // for that.
  in_file[number_of_hqms] = word;
  number_of_hqms++;
  return true;
}

// Opens the pipe once and hands the same stream to detection and reading, because bytes taken from
// a pipe are gone for a second opening. The close is done here and not in Load_Stream, which also
// serves stdin. The shared infp goes back to null whether or not the load worked.
bool Load_Named_Stream(char *word, const ImportOptions &options, bool *is_image) {
  infp = std::fopen(word, "r");
  if (!infp) {
    std::fprintf(stderr, "REDUDUV error: can't open '%s' for reading ...\n", word);
    return false;
  }
  const bool ok = Load_Stream(infp, word, options, is_image);
  std::fclose(infp);
  infp = nullptr;
  return ok;
}

// Chooses the route in a fixed order: "-" is standard input, a pipe or FIFO is read through one
// opening, and another name is looked into by Import_Detect before a reader opens it. On success
// each route has filled one slot and raised the count by one.
bool Load_Dataset_File(char *word, const ImportOptions &options, bool *is_image) {
  *is_image = false;
  // Tested before any look at the file system, so a file really called "-" has to be given as
  // "./-".
  if (std::strcmp(word, "-") == 0) return Load_Stream(stdin, nullptr, options, is_image);
  if (Import_Is_Stream(word)) return Load_Named_Stream(word, options, is_image);
  const ImportKind kind = Import_Detect(word, options);
  if (kind != IMPORT_HQM)
    return Options_Fit(word, kind, options) && Load_Imported_File(word, kind, options, is_image);
  infp = std::fopen(word, "r");
  if (!infp) {
    std::fprintf(stderr, "REDUDUV error: can't open '%s' for reading ...\n", word);
    return false;
  }
  // The check comes after the opening, so a name that cannot be opened gets that message rather
  // than one about its options.
  if (!Options_Fit(word, kind, options)) {
    std::fclose(infp);
    infp = nullptr;
    return false;
  }
  int ok = HQMRead(infp, &evd[number_of_hqms]);
  std::fclose(infp);
  infp = nullptr;
  if (!ok) {
    std::fprintf(stderr, "REDUDUV error: can't read early vision data from %s..\n", word);
    std::fprintf(stderr, "               File is either corrupted, empty or not an HQM format.\n");
    return false;
  }
  in_file[number_of_hqms] = word;
  number_of_hqms++;
  return true;
}

// Uses default import options, so a --as-table or --page with no file name after it has no effect
// on this data. A "-" on the command line goes through Load_Dataset_File instead and does receive
// them.
bool Load_Standard_Input(bool *is_image) {
  return Load_Stream(stdin, nullptr, ImportOptions(), is_image);
}

// Handles the option word argv[*i]; consumes its arguments by advancing *i.
// Returns false when the run must end (help, version or a refusal printed).
bool Handle_Option(int argc, char **argv, int *i) {
  // For "reduduv -d 512" argc is 3 and *i is 1, which leaves 3 - 1 - 1 = 1 word.
  const int remaining = argc - 1 - *i;  // words after the option
  // Looks at the second character alone, so "-display 600" acts as "-d 600". A case that lacks its
  // arguments breaks out of the switch to the usage text, which ends the run.
  switch (argv[*i][1]) {
    case 'c':
      if (remaining < 1) break;
      // Both names point into argv, which lasts as long as the process.
      CLI_config_file_name = argv[++*i];
      initial_cnf_file = CLI_config_file_name;
      return true;
    case 'd':
      if (remaining < 1) break;
      return Take_Window_Dimension("-d", argv[++*i], &graphic_display_size);
    case 's':
      if (remaining < 1) break;
      return Take_Window_Dimension("-s", argv[++*i], &selection_panel_width);
    case 'p':
      // A dataset file must follow the output name.
      if (remaining < 2) break;
      if (!Take_Output_File(argv[++*i])) return false;
      std::fprintf(stderr, "INFO : Running in batch mode with OutFile=%s\n", batch.OutFile);
      batch_on = 1;
      if (batch_document_named) batch_document_named(batch.OutFile);
      return true;
    case 'P': {
      int values[6];
      // Two words suffice here, the request and the output name; with no dataset after them, the
      // data comes from standard input. The numbers go into a local array first, so a request that
      // fails to match leaves batch untouched, and *i moves on only once both words are accepted.
      if (remaining < 2 || !Parse_Batch_Request(argv[*i + 1], values)) break;
      if (!Take_Output_File(argv[*i + 2])) return false;
      batch.Mode = values[0];
      batch.X = values[1];
      batch.Y = values[2];
      batch.Z = values[3];
      batch.Method = values[4];
      batch.Color = values[5];
      *i += 2;
      std::fprintf(stderr, "INFO : Setting batch mode with");
      std::fprintf(stderr, "Mode=%d:X=%d:Y=%d:Z=%d:Method=%d:Color=%d", batch.Mode, batch.X,
                   batch.Y, batch.Z, batch.Method, batch.Color);
      std::fprintf(stderr, " OutFile=%s\n", batch.OutFile);
      batch_on = 1;
      if (batch_document_named) batch_document_named(batch.OutFile);
      return true;
    }
    case 'v':
      Version();
      return false;
    default:
      break;
  }
  Usage();
  // The cases that break out have not advanced *i, so argv[*i] is still the option word. Just the
  // exact "-h" adds the long options; an unknown option or a missing argument prints the short
  // text alone.
  if (std::strcmp(argv[*i], "-h") == 0)
    for (const char *line : LONG_OPTION_LINES) std::fputs(line, stderr);
  return false;
}

// --scale's factor: digits only, 1 to 16 (a 512-pixel canvas then makes a
// picture of 8192 pixels a side, 256 MB while it is drawn).
bool Take_Scale(const char *word, int *scale) {
  long value = 0;
  const char *p = word;
  // Stops adding digits once the value passes 16, which keeps a long word from overflowing. "160"
  // ends as 160 and is refused by range; "1600" stops at 160 with a digit left over and is refused
  // because the word is not used up. "08" is accepted as 8.
  for (; *p >= '0' && *p <= '9' && value <= 16; p++) value = value * 10 + (*p - '0');
  if (p == word || *p != '\0' || value < 1 || value > 16) {
    std::fprintf(stderr, "REDUDUV error: --scale needs a whole number from 1 to 16, not '%s'\n",
                 word);
    return false;
  }
  *scale = static_cast<int>(value);
  return true;
}

// --page's number: digits only, from 1.
bool Take_Page(const char *word, int *page) {
  long long value = 0;
  const char *p = word;
  // The same scheme as in Take_Scale, in long long because the last step can reach 21474836479,
  // beyond a 32-bit type. An empty word leaves p at its start and is refused.
  for (; *p >= '0' && *p <= '9' && value <= INT_MAX; p++) value = value * 10 + (*p - '0');
  if (p == word || *p != '\0' || value < 1 || value > INT_MAX) {
    std::fprintf(stderr, "REDUDUV error: --page needs a page number from 1, not '%s'\n", word);
    return false;
  }
  *page = static_cast<int>(value);
  return true;
}

// The long options, matched as whole words. Returns 1 when argv[*i] was one
// (its argument consumed), 0 when it is not a long option, -1 after an error.
int Handle_Long_Option(int argc, char **argv, int *i, ImportOptions *next_file,
                       NpyLayout *npy_layout) {
  const char *word = argv[*i];
  if (std::strcmp(word, "--as-table") == 0) {
    next_file->as_table = true;
  } else if (std::strcmp(word, "--no-header") == 0) {
    next_file->no_header = true;
  } else if (std::strcmp(word, "--as-points") == 0) {
    *npy_layout = NPY_AS_POINTS;
  } else if (std::strcmp(word, "--as-image") == 0) {
    *npy_layout = NPY_AS_IMAGE;
  } else if (std::strcmp(word, "--compact") == 0) {
    batch_compact = 1;
  } else if (std::strcmp(word, "--scale") == 0) {
    // Without this test the word taken next could be argv[argc], a null pointer.
    if (*i + 1 >= argc) {
      std::fprintf(stderr, "REDUDUV error: --scale needs a whole number\n");
      return -1;
    }
    if (!Take_Scale(argv[++*i], &batch_scale)) return -1;
  } else if (std::strcmp(word, "--page") == 0) {
    if (*i + 1 >= argc) {
      std::fprintf(stderr, "REDUDUV error: --page needs a page number\n");
      return -1;
    }
    if (!Take_Page(argv[++*i], &next_file->page)) return -1;
    next_file->page_asked = true;
  } else {
    // Nothing has been consumed, so the caller can still try the word as a one-letter option or a
    // file name.
    return 0;
  }
  return 1;
}

}  // namespace

void Usage() {
  std::fputs("\n", stderr);
  std::fputs(RULE, stderr);
  for (const char *line : USAGE_LINES) std::fputs(line, stderr);
  std::fputs(RULE, stderr);
  std::fputs(RULE, stderr);
}

void Version() {
  std::fputs(RULE, stderr);
  std::fprintf(stderr, "reduduv version = V%4.2lf\n", REDUDUV_VERSION);
  for (const char *line : VERSION_FEATURE_LINES) std::fputs(line, stderr);
  std::fputs(RULE, stderr);
  std::fputs("\n", stderr);
}

int Parse_Leading_Int(const char *word) {
  int value = 0;
  // The result 0 stands both for a number 0 and for no number; Take_Window_Dimension refuses
  // either.
  return Scan_Int(&word, &value) ? value : 0;
}

int Parse_Batch_Request(const char *text, int values[6]) {
  // The colons belong to the keys. In "Mode=2:X=5", Scan_Int reads 2 and leaves the text at
  // ":X=5", just where the next key has to match, so a blank between a number and the next colon
  // makes the match fail.
  static const char *const KEYS[6] = {"Mode=", ":X=", ":Y=", ":Z=", ":Method=", ":Color="};
  for (int k = 0; k < 6; k++) {
    size_t key_length = std::strlen(KEYS[k]);
    if (std::strncmp(text, KEYS[k], key_length) != 0) return 0;
    text += key_length;
    // A failure partway leaves the earlier values already stored, so the array may be used only
    // after a return of 1.
    if (!Scan_Int(&text, &values[k])) return 0;
  }
  return 1;
}

int Load_Command_Line(int argc, char **argv) {
  // One slot per word bounds the number of datasets.
  evd = static_cast<EVD *>(std::calloc(argc, sizeof(EVD)));
  // Runs parallel to evd, with the same index for a dataset and its name. With no words at all
  // argc is 1, which still gives the one slot that standard input needs.
  in_file = static_cast<char **>(std::calloc(argc, sizeof(char *)));
  // Set before the allocations are checked, because main calls Release_Datasets after a failure
  // too and that loop relies on the count.
  number_of_hqms = 0;
  if (!evd || !in_file) {
    std::fprintf(stderr, "REDUDUV error: out of memory\n");
    return 0;
  }
  every_file_an_image = 0;
  batch_compact = 0;
  batch_scale = 1;
  // --as-table, --no-header and --page hold for the next file; --as-points
  // and --as-image for every file after them.
  ImportOptions next_file;
  NpyLayout npy_layout = NPY_BY_SHAPE;
  int images = 0;
  for (int i = 1; i < argc; i++) {
    // Has to come before Handle_Option, which would see the second '-' as an unknown letter and
    // end the run with the usage text.
    const int long_option = Handle_Long_Option(argc, argv, &i, &next_file, &npy_layout);
    if (long_option < 0) return 0;
    if (long_option > 0) continue;
    // A lone "-" fails the second test and goes on to the loader as a name for standard input.
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      if (!Handle_Option(argc, argv, &i)) return 0;
      continue;
    }
    // Copied in again for each file because next_file is reset after every load, while the array
    // layout stays in force. In "--as-points a.npy b.npy" both files are read as points.
    next_file.npy = npy_layout;
    bool is_image = false;
    // The file is read now, with the import options met so far; one that stands after the name
    // cannot affect it.
    if (!Load_Dataset_File(argv[i], next_file, &is_image)) return 0;
    images += is_image;
    next_file = ImportOptions();
  }
  if (number_of_hqms == 0) {
    bool is_image = false;
    if (!Load_Standard_Input(&is_image)) return 0;
    images += is_image;
  }
  // Two images and one HQM file give 2 against 3, hence 0; a single dataset of another kind is
  // enough to clear the flag.
  every_file_an_image = images > 0 && images == number_of_hqms;
  return 1;
}

// Frees the contents of each dataset before the array that holds them. It also works after a
// failed start-up, when either array may be null, and a second call does nothing, since the
// pointers and the count are cleared at the end.
void Release_Datasets() {
  if (evd)
    for (int i = 0; i < number_of_hqms; i++) HQMFree(&evd[i]);
  std::free(evd);
  std::free(in_file);
  evd = nullptr;
  in_file = nullptr;
  number_of_hqms = 0;
}
