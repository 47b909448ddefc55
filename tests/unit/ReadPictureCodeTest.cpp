/*
 * Reads single pictures out of small PCK files written to a temporary folder and compares the
 * bytes, or the FileError fields when reading fails. The index is built by hand, so damaged
 * offsets can be given without any TAB file.
 */
#include <gtest/gtest.h>

#include "archive/ReadPictureCode.h"
#include "base/Failures.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {

// The bytes of picture n as the code handed over reads them.
PictureCode CodeOf(const SpriteFiles& files, const PictureIndex& index, std::uint32_t n) {
  PictureCode code;
  FileHandle pck = OpenForReading(files.Pck);
  ReadPictureCode(pck, index, n, [&code](const StoredCode& stored) {
    code.resize(stored.Length);
    stored.Source.ReadAt(stored.Start, code);
  });
  return code;
}

TEST(ReadPictureCode, ReadsExactlyThePicturesBytes) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.pck", {0, 1, 255, 0, 2, 3, 255, 255});
  PictureIndex index;
  index.Count = 2;
  // Entry n is the start of picture n and entry n + 1 its end, so picture 2 takes bytes 3 to 7;
  // entry 0 belongs to no picture.
  index.Offsets = {0, 0, 3, 8};
  EXPECT_EQ(CodeOf(SpriteFilesOf(folder / "SET"), index, 1), (PictureCode{0, 1, 255}));
  EXPECT_EQ(CodeOf(SpriteFilesOf(folder / "SET"), index, 2), (PictureCode{0, 2, 3, 255, 255}));
}

TEST(ReadPictureCode, DamagedRangesAreShortReads) {
  TempFolder folder;
  WriteFileBytes(folder / "SET.pck", {0, 1, 255, 0, 2, 3, 255, 255});
  PictureIndex index;
  index.Count = 3;
  // Picture 2 would end at 3, before its start at 6; picture 3 starts inside the 8-byte file but
  // ends far past it.
  index.Offsets = {0, 0, 6, 3, 4000000000u};
  for (std::uint32_t n : {2u, 3u}) {
    try {
      CodeOf(SpriteFilesOf(folder / "SET"), index, n);
      FAIL() << "picture " << n << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Code, ShortReadCode);
      EXPECT_EQ(error.Operation, "read");
      EXPECT_EQ(error.Name, folder / "SET.pck");
    }
  }
}

TEST(ReadPictureCode, MissingPckFileIsAFailedOpen) {
  TempFolder folder;
  PictureIndex index;
  index.Count = 1;
  index.Offsets = {0, 0, 3};
  try {
    CodeOf(SpriteFilesOf(folder / "SET"), index, 1);
    FAIL() << "read";
  } catch (const FileError& error) {
    // Code 2 is ENOENT.
    EXPECT_EQ(error.Code, 2);
    EXPECT_EQ(error.Operation, "open");
    EXPECT_EQ(error.Name, folder / "SET.pck");
  }
}

}  // namespace
