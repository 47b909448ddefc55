// A test's own command over the program's library: one write-back of
// several pictures, which no command of the program makes yet. Linked with
// ArmFileFaults.cpp into glimmet_write_back, it fails and kills its file
// calls as glimmet_with_faults does.
//
//   glimmet_write_back SET NUMBER BMP-FILE [NUMBER BMP-FILE ...]
//
// opens SET as r does, reads each BMP file with the first game's palette,
// and puts all of them in place of their pictures (numbers rising; above the
// count, appended) in one plan run by WriteBack. It prints the banner, then
// "Done." and a line end, or the line of the error that stopped it, and ends
// with the status r would end with.
#include <string>
#include <vector>

#include "archive/OpenSet.h"
#include "archive/PictureCode.h"
#include "archive/WriteBack.h"
#include "archive/WriteBackPlan.h"
#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "frontend/Messages.h"
#include "platform/Arguments.h"
#include "platform/SystemConsole.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = ProgramArguments(argc, argv);
  Console& console = SystemConsole();
  if (words.size() < 3 || words.size() % 2 == 0) {
    console.Write("usage: glimmet_write_back SET NUMBER BMP-FILE [NUMBER BMP-FILE ...]\r\n");
    return 2;
  }
  console.Write(std::string(Banner));
  try {
    const SpriteFiles files = SpriteFilesOf(words[0]);
    OpenedSet set = OpenSet(files, SetUse::Write, [&console, &files](SetNotice notice, const std::string& journal) {
      console.Write(SetNoticeLine(notice, files.Pck, journal));
    });
    std::vector<PictureChange> changes;
    for (std::size_t w = 1; w + 1 < words.size(); w += 2) {
      PaletteCheck colours(Xcom1Palette, Xcom2Palette);
      changes.push_back({static_cast<std::uint32_t>(std::stoul(words[w])),
                         EncodePicture(ImportPicture(words[w + 1], PictureFormat::Bmp, colours))});
    }
    WriteBack(set, PlanPictures(set, changes));
    console.Write("Done.\r\n");
    return 0;
  } catch (const FileError& error) {
    console.Write(RuntimeErrorLine(error));
    return error.Code;
  } catch (const NumberedError& error) {
    console.Write("Error " + std::to_string(static_cast<int>(error.Number)) + "\r\n");
    return static_cast<int>(error.Number);
  }
}
