#include "frontend/RunCommand.h"

#include <string>
#include <string_view>

#include "archive/ReadPictureCode.h"
#include "archive/ReplacePicture.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "browser/ShowPictures.h"
#include "frontend/ExtractPicture.h"
#include "frontend/FileNames.h"
#include "frontend/Messages.h"
#include "frontend/TabCommands.h"

int RunCommand(const RunSettings& settings, const SpriteFiles& files, PictureIndex& index, Console& console,
                EmulatedPc& pc) {
  const GamePalette& palette = SelectedPalette(settings.PaletteChoice);
  switch (settings.Command) {
    case CommandChoice::View:
      ShowPictures(index.Count, palette, pc, [&files, &index](std::uint32_t number, const CodeUse& draw) {
        ReadPictureCode(files, index, number, draw);
      });
      break;
    case CommandChoice::ExtractAll: {
      const BmpPalette colours = MakeBmpPalette(palette);
      for (std::uint32_t number = 1; number <= index.Count; ++number) {
        const std::string name = ExtractAllName(settings.BaseName, number);
        PrintProgress(console, "Writing ", name);
        ExtractPicture(files, index, colours, number, name);
        PrintDone(console);
      }
      break;
    }
    case CommandChoice::ExtractOne:
      PrintProgress(console, "Writing ", settings.BitmapName);
      ExtractPicture(files, index, MakeBmpPalette(palette), settings.PictureNumber, settings.BitmapName);
      PrintDone(console);
      break;
    case CommandChoice::Replace: {
      PrintProgress(console, "Reading ", settings.BitmapName);
      const Canvas canvas = ImportPicture(settings.BitmapName, palette);
      ReplacePicture(files, settings.PckSize, index, settings.PictureNumber, canvas);
      PrintDone(console);
      break;
    }
    case CommandChoice::CheckTab:
      return CheckTabFile(files, index, console);
    case CommandChoice::RebuildTab:
      RebuildTabFile(files, settings.PckSize, index, console);
      break;
  }
  return 0;
}
