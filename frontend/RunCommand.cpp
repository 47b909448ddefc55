#include "frontend/RunCommand.h"

#include <string_view>

#include "archive/ReadPictureCode.h"
#include "archive/ReplacePicture.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "browser/ShowPictures.h"
#include "frontend/ExtractPicture.h"
#include "frontend/FileNames.h"

namespace {

// A progress text stands without a line end while its work runs, so that an
// error from that work continues the same line.
void PrintProgress(Console& console, std::string_view verb, std::string_view name) {
  Print(console, verb);
  Print(console, name);
  Print(console, " ... ");
}

void PrintDone(Console& console) {
  Print(console, "Done.");
  Print(console, LineEnd);
}

}  // namespace

void RunCommand(const RunSettings& settings, const SpriteFiles& files, PictureIndex& index, Console& console,
                EmulatedPc& pc) {
  const GamePalette& palette = SelectedPalette(settings.PaletteChoice);
  switch (settings.Command) {
    case CommandChoice::View:
      ShowPictures(index.Count, palette, pc, [&files, &index](std::uint32_t number, const CodeUse& draw) {
        ReadPictureCode(files, index, number, draw);
      });
      break;
    case CommandChoice::ExtractAll:
      for (std::uint32_t number = 1; number <= index.Count; ++number) {
        const std::string name = ExtractAllName(settings.BaseName, number);
        PrintProgress(console, "Writing ", name);
        ExtractPicture(files, index, palette, number, name);
        PrintDone(console);
      }
      break;
    case CommandChoice::ExtractOne:
      PrintProgress(console, "Writing ", settings.BitmapName);
      ExtractPicture(files, index, palette, settings.PictureNumber, settings.BitmapName);
      PrintDone(console);
      break;
    case CommandChoice::Replace: {
      PrintProgress(console, "Reading ", settings.BitmapName);
      const Canvas canvas = ImportPicture(settings.BitmapName, palette);
      ReplacePicture(files, settings.PckSize, index, settings.PictureNumber, canvas);
      PrintDone(console);
      break;
    }
  }
}
