// The BMP file on the disk: found as names are found, read whole.
#include <gtest/gtest.h>

#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "support/BmpBuilder.h"
#include "support/TestFiles.h"

namespace {

// The colours of the first game, judged against the second's.
PaletteCheck Colours() { return PaletteCheck(GameColours(Game::Xcom1), GameColours(Game::Xcom2)); }

TEST(ImportPicture, MissingFileIsError1WithItsName) {
  TempFolder folder;
  try {
    PaletteCheck colours = Colours();
    ImportPicture(folder / "NONE.bmp", PictureFormat::Bmp, colours);
    // Reached only if the import throws nothing. An exception of another type passes the catch
    // below and fails the test as well.
    FAIL() << "accepted";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, ErrorNumber::FileNotFound);
    EXPECT_EQ(error.Text, folder / "NONE.bmp");
  }
}

TEST(ImportPicture, FindsTheFileWhateverItsCase) {
  TempFolder folder;
  // The name on the disk differs from the one asked for in the case of its extension, so where the
  // file system tells case apart, opening the name as given would fail.
  WriteFileBytes(folder / "PIC.BMP", SolidPictureBmp(GameColours(Game::Xcom1), 40, 7));
  PaletteCheck colours = Colours();
  const Canvas canvas = ImportPicture(folder / "PIC.bmp", PictureFormat::Bmp, colours);
  EXPECT_EQ(canvas.Rows, 40);
  // At 32 pixels a row, index 1279 is the last pixel of row 39, so the fill colour must reach the
  // very end.
  EXPECT_EQ(canvas.Pixels[32 * 40 - 1], 7);
}

TEST(ImportPicture, AFileThatEndsEarlyIsAShortReadOfIt) {
  TempFolder folder;
  Bytes file = SolidPictureBmp(GameColours(Game::Xcom1), 40, 7);
  // Headers of 14 and 40 bytes and 256 palette entries of 4 bytes make 1078, so the cut falls
  // among the pixels, leaving 1000 of 32 * 40 = 1280.
  file.resize(1078 + 1000);
  WriteFileBytes(folder / "PIC.bmp", file);
  try {
    PaletteCheck colours = Colours();
    ImportPicture(folder / "PIC.bmp", PictureFormat::Bmp, colours);
    FAIL() << "accepted";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Code, ShortReadCode);
    EXPECT_EQ(error.Operation, "read");
    EXPECT_EQ(error.Name, folder / "PIC.bmp");
  }
}

}  // namespace
