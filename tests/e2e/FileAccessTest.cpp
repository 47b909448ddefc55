#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace {

const std::vector<Bytes> ThreePictures = {SolidPicture(1, 1), SolidPicture(2, 2), SolidPicture(1, 3)};

const std::string ExtractedThree =
    "Writing SPRIT001.bmp ... Done.\r\nWriting SPRIT002.bmp ... Done.\r\nWriting SPRIT003.bmp ... Done.\r\n";

// The set's files may be read, not changed.
TEST(ReadOnlySet, ExtractsAllAndOnePicture) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SPRITES", ThreePictures);
  SetModeForNobody(folder / "SPRITES.pck", 0444);
  SetModeForNobody(folder / "SPRITES.tab", 0444);
  ShareWithNobody(folder.Path(), true);

  const GlimmetRun all = RunGlimmet(folder.Path(), {"x", "SPRITES"}, {.AsNobody = true});
  EXPECT_EQ(all.Stdout, BannerText + ExtractedThree);
  EXPECT_EQ(all.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT002.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 2, 2));

  const GlimmetRun one = RunGlimmet(folder.Path(), {"e", "SPRITES", "3", "PIC"}, {.AsNobody = true});
  EXPECT_EQ(one.Stdout, BannerText + "Writing PIC.bmp ... Done.\r\n");
  EXPECT_EQ(one.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "PIC.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 3));

  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab);
}

// Without a display the browser cannot start; what matters here is that a
// read-only set gets that far instead of being "not found".
TEST(ReadOnlySet, ViewGetsToTheBrowser) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  SetModeForNobody(folder / "SPRITES.pck", 0444);
  ShareWithNobody(folder.Path(), false);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"v", "SPRITES"},
                                    {.AsNobody = true, .UnsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
  const std::string start = BannerText + "No screen: ";
  EXPECT_EQ(run.Stdout.substr(0, start.size()), start);
  EXPECT_TRUE(run.Stdout.ends_with("\r\n"));
  EXPECT_EQ(run.Status, 12);
}

TEST(UnreadableFiles, PckFileIsNotFound) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  SetModeForNobody(folder / "SPRITES.pck", 0600);
  ShareWithNobody(folder.Path(), true);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"}, {.AsNobody = true});
  EXPECT_EQ(run.Stdout, BannerText + ErrorExit(1, "File SPRITES.pck not found."));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{"SPRITES.pck", "SPRITES.tab"}));
}

TEST(UnreadableFiles, PckFileThatIsAFolderIsNotFound) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "SPRITES.PCK");
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"});
  EXPECT_EQ(run.Stdout, BannerText + ErrorExit(1, "File SPRITES.pck not found."));
  EXPECT_EQ(run.Status, 1);
}

// A TAB file that cannot be read is no TAB file: the whole PCK file is one
// picture, which here ends with the first picture's end marker.
TEST(UnreadableFiles, TabFileCountsAsMissing) {
  for (const bool tabIsFolder : {false, true}) {
    SCOPED_TRACE(tabIsFolder ? "TAB file is a folder" : "TAB file unreadable");
    TempFolder folder;
    WriteSpriteSet(folder / "SPRITES", ThreePictures, {.TabEntryBytes = tabIsFolder ? 0 : 2});
    if (tabIsFolder)
      std::filesystem::create_directory(folder / "SPRITES.tab");
    else
      SetModeForNobody(folder / "SPRITES.tab", 0600);
    ShareWithNobody(folder.Path(), true);
    const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"}, {.AsNobody = true});
    EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\n");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(ReadFileBytes(folder / "SPRIT001.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 1, 1));
  }
}

// Failed file operations end the run with the system's error code; the
// progress text stays and the error line completes it.
TEST(RuntimeErrors, BmpFileCannotBeCreatedInAReadOnlyFolder) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  ShareWithNobody(folder.Path(), false);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"}, {.AsNobody = true});
  EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Runtime error 013 at create SPRIT001.bmp.\r\n");
  EXPECT_EQ(run.Status, 13);
}

TEST(RuntimeErrors, BmpFileThatIsAFolder) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  std::filesystem::create_directory(folder / "OUT.bmp");
  const GlimmetRun run = RunGlimmet(folder.Path(), {"e", "SPRITES", "1", "OUT"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing OUT.bmp ... Runtime error 021 at create OUT.bmp.\r\n");
  EXPECT_EQ(run.Status, 21);
}

// A path that runs through a file: the same number on every system, though
// Windows itself names it a path not found.
TEST(RuntimeErrors, BmpFileInAFolderThatIsAFile) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", ThreePictures);
  WriteFileBytes(folder / "OUT", {1});
  const GlimmetRun run = RunGlimmet(folder.Path(), {"e", "SPRITES", "1", "OUT/PIC"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing OUT/PIC.bmp ... Runtime error 020 at create OUT/PIC.bmp.\r\n");
  EXPECT_EQ(run.Status, 20);
  EXPECT_EQ(ReadFileBytes(folder / "OUT"), Bytes{1});
}

// The second picture's range runs past the end of the PCK file: the first
// BMP file stays written, the run stops at the second.
TEST(RuntimeErrors, PictureBeyondTheEndOfThePckFile) {
  TempFolder folder;
  WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 1)});
  WriteFileBytes(folder / "SPRITES.tab", {0, 0, 34, 0, 200, 0});
  const GlimmetRun run = RunGlimmet(folder.Path(), {"x", "SPRITES"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\n" +
                            "Writing SPRIT002.bmp ... Runtime error 100 at read SPRITES.pck.\r\n");
  EXPECT_EQ(run.Status, 100);
  EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{"SPRIT001.bmp", "SPRITES.pck", "SPRITES.tab"}));
}

}  // namespace
