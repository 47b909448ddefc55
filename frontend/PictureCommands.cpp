/*
 * Carries out the commands for single pictures on a set that is already opened: viewing,
 * extracting all or one, and replacing one. Colours, format and names come ready in the settings,
 * and success is a returned 0, while failures leave as exceptions. The writing commands print a
 * progress text, do the work, then print the end of the line, so an exception in between leaves
 * that line open.
 */
#include "frontend/PictureCommands.h"

#include <string>

#include "archive/ReadPictureCode.h"
#include "archive/ReplacePicture.h"
#include "archive/WriteBack.h"
#include "base/Failures.h"
#include "bitmap/ImportPicture.h"
#include "browser/ShowPictures.h"
#include "frontend/ExtractPicture.h"
#include "frontend/FileNames.h"
#include "frontend/Messages.h"
#include "frontend/SlipLines.h"
#include "platform/Files.h"

int ViewPictures(const RunSettings& settings, OpenedSet& set, Console&, EmulatedPc& pc) {
  // The callback fetches a picture's code by its number and hands it to draw. It holds set by
  // reference, so it must not be used after this call.
  ShowPictures(set.Index.Count, settings.Colours, pc, [&set](std::uint32_t number, const CodeUse& draw) {
    ReadPictureCode(set.Pck, set.Index, number, draw);
  });
  return 0;
}

int ExtractAllPictures(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc&) {
  const PictureIndex& index = set.Index;
  ExportWriter writer = MakeExportWriter(settings.Format, settings.Colours);
  ExtractAllNames names(settings.BaseName, PictureExtension(settings.Format), settings.PictureFolder);
  // The folder is read once for the whole export, not before every file.
  TrustFolderListing(names.Of(1));
  std::string progress;
  // Picture numbers start at 1 and include Count. An exception ends the loop at that picture,
  // after the files before it have been written.
  for (std::uint32_t number = 1; number <= index.Count; ++number) {
    const std::string& name = names.Of(number);
    PrintProgress(console, "Writing ", name, progress);
    ExtractPicture(set.Pck, index, writer, number, name);
    PrintDone(console);
  }
  return 0;
}

int ExtractOnePicture(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc&) {
  PrintProgress(console, "Writing ", settings.BitmapName);
  ExportWriter writer = MakeExportWriter(settings.Format, settings.Colours);
  ExtractPicture(set.Pck, set.Index, writer, settings.PictureNumber, settings.BitmapName);
  PrintDone(console);
  return 0;
}

int ReplaceOnePicture(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc&) {
  PrintProgress(console, "Reading ", settings.BitmapName);
  PaletteCheck colours(settings.Colours, settings.OtherColours);
  const Canvas canvas = ImportPicture(settings.BitmapName, settings.Format, colours);
  // The check needs what the import gathered in colours, and it must stay ahead of WriteBack so
  // that a picture refused here never reaches the set.
  CheckColours(colours, settings.BitmapName, settings);
  WriteBack(set, ReplacePicture(set, settings.PictureNumber, canvas));
  PrintDone(console);
  // Comes after PrintDone so that a note starts on a line of its own.
  NoteLackingColours(colours, settings.BitmapName, settings, console);
  return 0;
}
