// One picture of a set on the disk to its BMP file.
#include <gtest/gtest.h>

#include <functional>

#include "base/Canvas.h"
#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "frontend/ExtractPicture.h"
#include "support/BmpBuilder.h"
#include "support/SpriteSets.h"

namespace {

// A sprite set written to a temporary folder, indexed and opened. Members are initialised in the
// order they are declared, and that order matters: WriteSpriteSet runs inside the initialiser of
// Index, as an argument of LoadIndex, so the files exist before the index is read and before Pck
// is opened. Folder comes first and is therefore destroyed last, after the open file.
struct Set {
  explicit Set(const std::vector<Bytes>& codes)
      : Files(SpriteFilesOf(Folder / "SET")),
        Index(LoadIndex(Files, WriteSpriteSet(Folder / "SET", codes).Pck.size())),
        Pck(OpenForReading(Files.Pck)) {}
  TempFolder Folder;
  SpriteFiles Files;
  PictureIndex Index;
  FileHandle Pck;
};

// FAIL returns from this helper only, so the calling test goes on to its next check. Exceptions of
// other types pass through to the test.
void ExpectNumberedError(const std::function<void()>& run, ErrorNumber number, const std::string& text) {
  try {
    run();
    FAIL() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, number);
    EXPECT_EQ(error.Text, text);
  }
}

TEST(ExtractPicture, WritesThePictureWithThePalette) {
  Set set({{0, 5, 255}, {0, 7, 255}});
  ExportWriter writer = MakeExportWriter(PictureFormat::Bmp, GameColours(Game::Xcom2));
  ExtractPicture(set.Pck, set.Index, writer, 2, set.Folder / "OUT.bmp");
  // The code {0, 7, 255} skips no rows, sets one pixel to 7 and ends, so a single row remains with
  // the rest transparent.
  Bytes row(32, TransparentIndex);
  row[0] = 7;
  EXPECT_EQ(ReadFileBytes(set.Folder / "OUT.bmp"), MakeBmp(GameColours(Game::Xcom2), {row}));
}

TEST(ExtractPicture, NumbersOutsideTheSetAreNotFoundAndDamageWritesNothing) {
  // The second picture skips 62 rows, the full height, before its pixel 9, which leaves that pixel
  // no row to stand in.
  Set set({{0, 1, 255}, {62, 9, 255}});
  const std::string out = set.Folder / "OUT.bmp";
  ExportWriter writer = MakeExportWriter(PictureFormat::Bmp, GameColours(Game::Xcom1));
  // Pictures are numbered from 1, so in a set of two both 3 and 0 are outside.
  ExpectNumberedError([&] { ExtractPicture(set.Pck, set.Index, writer, 3, out); }, ErrorNumber::NumberNotFound, "3");
  ExpectNumberedError([&] { ExtractPicture(set.Pck, set.Index, writer, 0, out); }, ErrorNumber::NumberNotFound, "0");
  ExpectNumberedError([&] { ExtractPicture(set.Pck, set.Index, writer, 2, out); }, ErrorNumber::PictureDamaged, "2");
  EXPECT_FALSE(PathExists(out));
}

TEST(ExtractPicture, FailedReadCreatesNoFile) {
  Set set({{0, 1, 255}});
  // The entry after picture 1 marks where it ends, so the read now runs far past the end of the
  // small PCK file.
  set.Index.Offsets[2] = 500;
  ExportWriter writer = MakeExportWriter(PictureFormat::Bmp, GameColours(Game::Xcom1));
  EXPECT_THROW(ExtractPicture(set.Pck, set.Index, writer, 1, set.Folder / "OUT.bmp"), FileError);
  EXPECT_FALSE(PathExists(set.Folder / "OUT.bmp"));
}

TEST(ExtractPicture, ExistingLongerFileIsCut) {
  Set set({{0, 1, 255}});
  // 5000 bytes are more than a BMP of one row needs, so any 0xAA left at the end would break the
  // comparison.
  WriteFileBytes(set.Folder / "OUT.bmp", Bytes(5000, 0xAA));
  ExportWriter writer = MakeExportWriter(PictureFormat::Bmp, GameColours(Game::Xcom1));
  ExtractPicture(set.Pck, set.Index, writer, 1, set.Folder / "OUT.bmp");
  Bytes row(32, TransparentIndex);
  row[0] = 1;
  EXPECT_EQ(ReadFileBytes(set.Folder / "OUT.bmp"), MakeBmp(GameColours(Game::Xcom1), {row}));
}

}  // namespace
