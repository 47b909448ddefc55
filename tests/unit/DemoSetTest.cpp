/*
 * Keeps the committed demo set equal to what the tool makes, and rich enough to be useful. The
 * first test writes a fresh set into a temporary folder and compares the bytes. The second cuts
 * the committed PCK file into codes by its TAB file, steps through each one and notes which
 * features it meets; each feature must turn up in at least one picture.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <set>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "support/TestFiles.h"
#include "tools/DemoSet.h"

namespace {

const std::string DemoBase = std::string(GLIMMET_DEMO_DIR) + "/DEMO";

TEST(DemoSet, CommittedFilesAreWhatTheToolMakes) {
  TempFolder folder;
  demo::WriteDemoSet(folder.Path());
  EXPECT_EQ(ReadFileBytes(folder / "DEMO.PCK"), ReadFileBytes(DemoBase + ".PCK"))
      << "demo/ is out of date: rebuild and run MakeDemoSet from the source folder";
  EXPECT_EQ(ReadFileBytes(folder / "DEMO.TAB"), ReadFileBytes(DemoBase + ".TAB"))
      << "demo/ is out of date: rebuild and run MakeDemoSet from the source folder";
}

// The demo set is there to show every kind of code the program meets; this
// keeps a change of the drawings from quietly losing one.
TEST(DemoSet, UsesEveryKindOfCode) {
  const std::vector<Canvas> pictures = demo::DemoPictures();
  const Bytes pck = ReadFileBytes(DemoBase + ".PCK");
  const Bytes tab = ReadFileBytes(DemoBase + ".TAB");
  const PictureIndex index = ParseIndex(tab, pck.size());
  ASSERT_EQ(index.Count, pictures.size());
  EXPECT_EQ(tab.size(), 2 * pictures.size());
  EXPECT_FALSE(index.WideEntries);

  // Pixel values run from 0 to 253, as 254 and 255 are the SkipMarker and the EndMarker.
  std::bitset<254> pixelValues;
  std::set<int> heights;
  bool leadingRows = false, leadingColumns = false, runAcrossRows = false, runOver250 = false;
  bool singleEnd = false, doubleEnd = false, longestCode = false;
  for (std::uint32_t n = 1; n <= index.Count; ++n) {
    // Offsets counts pictures from 1, and the entry after a picture's own is its end; the list of
    // canvases counts from 0.
    const PictureCode code(pck.begin() + index.Offsets[n], pck.begin() + index.Offsets[n + 1]);
    // Must stop the test here, as code[1] and code[code.size() - 2] are read below.
    ASSERT_GE(code.size(), 2u);
    const Canvas& canvas = pictures[n - 1];
    heights.insert(canvas.Rows);
    leadingRows |= code[0] > 0;
    leadingColumns |= code[1] == SkipMarker;
    (code[code.size() - 2] == EndMarker ? doubleEnd : singleEnd) = true;
    longestCode |= code.size() == MaxEncodedLength;

    std::uint64_t position = std::uint64_t{code[0]} * PictureWidth;
    bool lastWasFullRun = false;
    for (std::size_t i = 1; i < code.size() && code[i] != EndMarker; ++i) {
      if (code[i] == SkipMarker) {
        // Steps over the count, so the loop never takes a count of 255 for the EndMarker.
        const std::uint8_t count = code[++i];
        // Compares the rows of the first and last skipped pixel: with 32 pixels to a row, 4
        // skipped from position 30 reach 33, in the next row.
        runAcrossRows |= position / PictureWidth != (position + count - 1) / PictureWidth;
        // A skip straight after one of MaxRun is the rest of a longer run that one count could not
        // hold.
        runOver250 |= lastWasFullRun;
        lastWasFullRun = count == MaxRun;
        position += count;
      } else {
        pixelValues.set(code[i]);
        lastWasFullRun = false;
        ++position;
      }
    }
    // Each code must account for every pixel up to the end of the last row, trailing skips
    // included.
    EXPECT_EQ(position, canvas.Rows * std::uint64_t{PictureWidth}) << "picture " << n;
  }
  EXPECT_TRUE(pixelValues.all()) << "missing pixel values: " << pixelValues.size() - pixelValues.count();
  EXPECT_TRUE(heights.contains(1));
  EXPECT_TRUE(heights.contains(MaxRows));
  EXPECT_GE(heights.size(), 15u);
  EXPECT_TRUE(leadingRows);
  EXPECT_TRUE(leadingColumns);
  EXPECT_TRUE(runAcrossRows);
  EXPECT_TRUE(runOver250);
  EXPECT_TRUE(singleEnd);
  EXPECT_TRUE(doubleEnd);
  EXPECT_TRUE(longestCode);
}

}  // namespace
