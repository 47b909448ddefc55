/*
 * Runs the command named in the settings on an opened set, with one switch over the command. The
 * picture commands share the palette selected at the top, and the TAB commands are handed on to
 * their own functions. Errors leave as exceptions, so the return value matters only for a command
 * that ran to its end: CheckTab gives its own status, and the other cases end in 0.
 */
#include "frontend/RunCommand.h"

#include <string>

#include "archive/ReadPictureCode.h"
#include "archive/ReplacePicture.h"
#include "base/Failures.h"
#include "archive/WriteBack.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "browser/ShowPictures.h"
#include "frontend/ExtractPicture.h"
#include "frontend/FileNames.h"
#include "frontend/Messages.h"
#include "frontend/SlipLines.h"
#include "frontend/TabCommands.h"
#include "platform/Files.h"

int RunCommand(const RunSettings& settings, OpenedSet& set, Console& console, EmulatedPc& pc) {
  const GamePalette& palette = SelectedPalette(settings.PaletteChoice);
  const PictureIndex& index = set.Index;
  switch (settings.Command) {
    case CommandChoice::View:
      // Pictures are read through this callback by number; it refers to set, which must outlive
      // the call.
      ShowPictures(index.Count, palette, pc, [&set](std::uint32_t number, const CodeUse& draw) {
        ReadPictureCode(set.Pck, set.Index, number, draw);
      });
      break;
    case CommandChoice::ExtractAll: {
      ExportWriter writer = MakeExportWriter(settings.Format, palette);
      ExtractAllNames names(settings.BaseName, PictureExtension(settings.Format), settings.PictureFolder);
      // The folder is read once for the whole export, not before every file.
      TrustFolderListing(names.Of(1));
      // Declared outside the loop so that each PrintProgress call reuses the same text.
      std::string progress;
      for (std::uint32_t number = 1; number <= index.Count; ++number) {
        const std::string& name = names.Of(number);
        PrintProgress(console, "Writing ", name, progress);
        ExtractPicture(set.Pck, index, writer, number, name);
        PrintDone(console);
      }
      break;
    }
    case CommandChoice::ExtractOne: {
      // Printed before the work starts, so an error from it shows up behind the file name.
      PrintProgress(console, "Writing ", settings.BitmapName);
      ExportWriter writer = MakeExportWriter(settings.Format, palette);
      ExtractPicture(set.Pck, index, writer, settings.PictureNumber, settings.BitmapName);
      PrintDone(console);
      break;
    }
    case CommandChoice::Replace: {
      PrintProgress(console, "Reading ", settings.BitmapName);
      const Game other = OtherGame(settings.PaletteChoice);
      // The picture is compared with both games' palettes: the first is the one it is imported
      // for, the second serves to recognise a picture drawn for the other game.
      PaletteCheck colours(palette, SelectedPalette(other));
      // Fills colours as it reads, so the questions put to colours below have an answer only after
      // this call.
      const Canvas canvas = ImportPicture(settings.BitmapName, settings.Format, colours);
      // Put back without its option, a picture of the other game's colours
      // would become index 0 nearly everywhere.
      if (colours.DrawnForOther())
        throw NumberedError{ErrorNumber::OtherColours, OtherColoursMessage(settings.BitmapName, other)};
      // Changes the set, so every reason to refuse the picture has to be checked above this line.
      WriteBack(set, ReplacePicture(set, settings.PictureNumber, canvas));
      PrintDone(console);
      // Lacking colours do not stop the replacement: the picture is already written back, and the
      // user is only told about them.
      if (colours.Lacking() > 0)
        PrintLine(console, LackingColoursNote(settings.BitmapName, colours.Lacking(), settings.PaletteChoice));
      break;
    }
    case CommandChoice::CheckTab:
      // Returned directly because the result of the check is the exit status of the run.
      return CheckTabFile(set, console);
    case CommandChoice::RebuildTab:
      RebuildTabFile(set, console);
      break;
  }
  return 0;
}
