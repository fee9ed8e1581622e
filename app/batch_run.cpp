/*
 * Makes one document without a window: it builds the GUI records and the view from the globals the
 * command line filled, then writes the rendered view to the output file. The configuration comes
 * first, then the points, then the fit of the view, and only then the drawing. Once gui is
 * allocated, every way out frees it and sets the pointer to null.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "app/activate_mmi.h"
#include "base/output_file.h"
#include "documents/document.h"
#include "documents/eps.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/render_view.h"

namespace {

// The format must hold exactly one %s, which takes name. The 0 returned here becomes Batch_Run's
// own result.
int Fail(const char *format, const char *name) {
  std::fprintf(stderr, format, name);
  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  return 0;
}

}  // namespace

int Batch_Run() {
  gui = Allocate_GUI(number_of_hqms, evd);
  if (!gui) {
    std::fprintf(stderr, "BATCH ERROR: failed to allocate GUI array\n");
    return 0;
  }
  Initialize_Configuration();
  image_origin = graphic_display_size / 2;
  Fetch_Points_To_Display();
  if (conf_reset) Set_View_All(Start_Up_Fit_Type());

  Initialize_Print_Info(&print_info);
  std::snprintf(print_info.file_name, sizeof print_info.file_name, "%s", batch.OutFile);
  DocumentOptions options;
  options.format = Document_Format_Of_Name(print_info.file_name);
  options.scale = batch_scale;
  options.compact = batch_compact != 0;
  // A picture the writer cannot make is refused before anything is written.
  if (options.format == DOCUMENT_PNG) {
    const std::string refusal = Png_Side_Refusal(long(graphic_display_size) * batch_scale);
    if (!refusal.empty())
      return Fail("BATCH ERROR: %s; use a smaller -d or --scale\n", refusal.c_str());
  }
  // A regular file is replaced only once the whole document is written.
  Output_File output;
  if (!output.Open(print_info.file_name))
    return Fail("BATCH ERROR: failed to open %s for writing\n", print_info.file_name);
  FILE *document = output.stream();
  Use_Document_Buffer(document);
  bool written = Write_Document(document, Render_Current_View, options);
  if (!written) output.Abandon();
  // A failure reported by Commit fails the run too, even when Write_Document had succeeded.
  if (!output.Commit()) written = false;
  if (!written) return Fail("BATCH ERROR: failed writing %s\n", print_info.file_name);

  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  std::fprintf(stderr, "INFO : Output created successfully\n");
  return 1;
}
