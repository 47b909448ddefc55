#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "browser/ShowPictures.h"
#include "support/BreakFlag.h"
#include "support/EndlessSource.h"
#include "support/ExpectedScreen.h"
#include "support/MemoryPictures.h"
#include "support/ScriptedScreen.h"
#include "support/SpriteSets.h"

namespace {

using Act = ScriptedScreen::Act;

// A sprite set in memory (the PCK bytes, and a TAB file with 2-byte entries
// unless there is none), its index, and a reader that takes each picture's
// bytes from the PCK bytes as the PCK file would give them.
struct ShownSet {
  std::vector<PictureCode> Codes;
  SpriteSet Set;
  PictureIndex Index;

  explicit ShownSet(std::vector<PictureCode> codes, bool withTab = true)
      : Codes(std::move(codes)), Set(MakeSpriteSet(Codes)),
        Index(withTab ? ParseIndex(Set.Tab, Set.Pck.size()) : MissingIndex(Set.Pck.size())) {}

  PictureReader Reader() const { return MemoryPictureReader(Set.Pck, Index); }

  void Show(const Palette& palette, EmulatedPc& pc) const { ShowPictures(Index.Count, palette, pc, Reader()); }
};

// Picture k: k % 3 blank rows, five pixels, a skip to the next row and one
// full row, all of index k.
PictureCode Numbered(int k) {
  const auto colour = static_cast<std::uint8_t>(k);
  PictureCode code{static_cast<std::uint8_t>(k % 3)};
  code.insert(code.end(), 5, colour);
  code.insert(code.end(), {SkipMarker, 27});
  code.insert(code.end(), 32, colour);
  code.push_back(EndMarker);
  return code;
}

std::vector<PictureCode> NumberedPictures(int count) {
  std::vector<PictureCode> codes;
  for (int k = 1; k <= count; ++k) codes.push_back(Numbered(k));
  return codes;
}

TEST(ShowPictures, PagesOfTwentyFourWithAnEmptyLastPageAfterAFullOne) {
  struct Case {
    int Count;
    std::size_t Pages;
    bool WithTab = true;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 1, false}, Case{24, 2}, Case{25, 2}, Case{50, 3}, Case{123, 6}}) {
    ShownSet set(NumberedPictures(c.Count), c.WithTab);
    // Without a TAB file the whole PCK file is picture 1.
    ASSERT_EQ(set.Index.IndexMissing, !c.WithTab);
    ScriptedScreen screen;
    EmulatedPc pc(screen);
    set.Show(GameColours(Game::Xcom1), pc);
    ASSERT_EQ(screen.Seen.size(), c.Pages) << c.Count << " pictures";
    for (std::size_t page = 0; page < c.Pages; ++page) {
      const Video expected = ExpectedPage(set.Codes, page);
      EXPECT_EQ(screen.Seen[page], expected) << c.Count << " pictures, page " << page << ": "
                                             << FirstDifference(screen.Seen[page], expected);
    }
    EXPECT_EQ(screen.Opens, 1);
    EXPECT_EQ(screen.Closes, 1);
    EXPECT_EQ(pc.VideoMode(), TextMode);
  }
}

TEST(ShowPictures, SpotChecksOfTheLayout) {
  ShownSet set(NumberedPictures(50));
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  set.Show(GameColours(Game::Xcom1), pc);
  ASSERT_EQ(screen.Seen.size(), 3u);
  const Video& second = screen.Seen[1];
  // Picture 25 (one blank row) starts in the top-left cell at (0, 5 + 1); its label 25 at (10, 55).
  EXPECT_EQ(second[6 * 320 + 0], 25);
  EXPECT_EQ(second[55 * 320 + 11], LabelIndex) << "top row of the 2 has ink in column 1";
  EXPECT_EQ(second[55 * 320 + 19], LabelIndex) << "top row of the 5 has ink in column 1";
  // Pictures 49 and 50 fill the first two cells of the third page, and nothing else is drawn.
  const Video& third = screen.Seen[2];
  EXPECT_EQ(third[(5 + 1) * 320 + 0], 49);
  EXPECT_EQ(third[(5 + 2) * 320 + 40], 50);
  for (int y = 0; y < 200; ++y) {
    for (int x = 80; x < 320; ++x) ASSERT_EQ(third[y * 320 + x], BackgroundIndex) << x << ", " << y;
  }
  for (int y = 71; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(third[y * 320 + x], BackgroundIndex) << x << ", " << y;
  }
}

TEST(ShowPictures, LoadsTheGivenPaletteAfterTheModeSwitch) {
  ShownSet set(NumberedPictures(2));
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  set.Show(GameColours(Game::Xcom2), pc);
  ASSERT_EQ(screen.SeenColours.size(), 1u);
  EXPECT_TRUE(std::equal(Xcom2Palette.begin(), Xcom2Palette.end(), screen.SeenColours[0].begin()));
}

TEST(ShowPictures, KeysTypedBeforeOrWhileAPageIsDrawnDoNotTurnIt) {
  ShownSet set(NumberedPictures(50));
  ScriptedScreen screen;
  // Up to three keys arrive after each page is drawn and before its wait; one
  // is an extended key.
  std::size_t page = 0;
  int typed = 0;
  screen.WhileBusy = [&](EmulatedPc& pc) {
    if (page != screen.Seen.size()) {
      page = screen.Seen.size();
      typed = 0;
    }
    if (typed++ < 3) pc.TypeKey(typed == 2 ? 0 : 'k', 0x4D);
  };
  screen.Script = {{Act::Key, 27, 0x01}, {Act::Key, 0, 0x3B}};  // Escape and F1 turn pages like any key
  EmulatedPc pc(screen);
  pc.TypeKey('z', 0x2C);
  set.Show(GameColours(Game::Xcom1), pc);
  ASSERT_EQ(screen.Seen.size(), 3u);
  EXPECT_EQ(screen.Seen[2], ExpectedPage(set.Codes, 2));
}

TEST(ShowPictures, ClosingTheWindowEndsAsAfterTheLastPage) {
  ShownSet set(NumberedPictures(50));
  ScriptedScreen screen;
  screen.Script = {{Act::Key}, {Act::CloseWindow}};
  EmulatedPc pc(screen);
  set.Show(GameColours(Game::Xcom1), pc);
  EXPECT_EQ(screen.Seen.size(), 2u);
  EXPECT_EQ(screen.Closes, 1);
  EXPECT_EQ(pc.VideoMode(), TextMode);
}

using ShowPicturesBreak = PressesCtrlC;

TEST_F(ShowPicturesBreak, CtrlBreakEndsItAtTheKeyReadLeavingTheGraphicsScreen) {
  ShownSet set(NumberedPictures(50));
  ScriptedScreen screen;
  screen.Script = {{Act::CtrlBreak}};
  EmulatedPc pc(screen);
  EXPECT_THROW(set.Show(GameColours(Game::Xcom1), pc), BreakRequested);
  EXPECT_EQ(screen.Seen.size(), 1u);
  EXPECT_EQ(screen.Closes, 0);
  EXPECT_EQ(pc.VideoMode(), GraphicsMode);
}

// A code that walks to row 65,536 (where a 16-bit row would wrap back to the
// top of the cell) and draws a row there.
PictureCode FarBelow() {
  PictureCode code{255};
  for (int i = 0; i < 8192; ++i) code.insert(code.end(), {SkipMarker, 255});
  code.insert(code.end(), {SkipMarker, 32});
  code.insert(code.end(), 32, 9);
  return code;
}

PictureCode Rows(std::uint8_t leading, int rows, std::uint8_t colour) {
  PictureCode code = SolidPicture(rows, colour);
  code[0] = leading;
  return code;
}

TEST(ShowPictures, DamagedAndOversizedCodesAreDrawnWithinTheirBytesAndTheScreen) {
  std::vector<PictureCode> codes(24, PictureCode{0, EndMarker});
  codes[0] = {0, 5, 5, 5};                  // no end marker
  codes[1] = {200, 7, 7, 7, EndMarker};     // wholly below the screen
  codes[2] = {0, 7, SkipMarker};            // ends where a count should be
  codes[3] = {1, SkipMarker, 0, 8, 255, 9}; // a skip of 0; nothing after the end marker
  codes[4] = FarBelow();
  codes[5] = Rows(0, 70, 11);               // into its label and the cell below
  codes[13] = Rows(0, 2, 12);               // the cell below, drawn later, lies over it
  codes[16] = Rows(10, 62, 13);             // bottom row of cells, past row 199
  codes[17] = {};                           // no bytes at all
  ShownSet set(codes);
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  set.Show(GameColours(Game::Xcom1), pc);
  ASSERT_EQ(screen.Seen.size(), 2u);
  const Video& page = screen.Seen[0];
  EXPECT_EQ(page, ExpectedPage(codes, 0)) << FirstDifference(page, ExpectedPage(codes, 0));

  auto at = [&page](int x, int y) { return page[y * 320 + x]; };
  EXPECT_EQ(at(2, 5), 5);
  EXPECT_EQ(at(3, 5), BackgroundIndex);
  for (int y = 5; y < 55; ++y) EXPECT_EQ(at(45, y), BackgroundIndex) << "picture 2 shows only its label";
  EXPECT_EQ(at(81, 5), BackgroundIndex);
  EXPECT_EQ(at(120, 6), 8);
  EXPECT_EQ(at(121, 6), BackgroundIndex);
  for (int y = 0; y < 71; ++y) {
    for (int x = 160; x < 192; ++x) {
      const bool label = y >= 55 && y < 63;
      if (!label) {
        EXPECT_EQ(at(x, y), BackgroundIndex) << "picture 5 at " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(at(200, 54), 11);
  EXPECT_EQ(at(212, 55), LabelIndex) << "the label lies over its own picture";
  EXPECT_EQ(at(200, 71), 12) << "a later cell lies over an earlier one";
  EXPECT_EQ(at(200, 74), 11);
  EXPECT_EQ(at(0, 199), 13);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(at(0, y), BackgroundIndex) << "nothing of picture 17 wraps to the top";
}

TEST(ShowPictures, RandomCodesDrawWhatTheirBytesSayAndNothingElse) {
  std::mt19937 random(20261222);
  std::vector<PictureCode> codes;
  for (int k = 0; k < 60; ++k) {
    PictureCode code(1 + random() % 300);
    // Mostly pixels and skips, few end markers, so that walks run far.
    for (auto& byte : code) byte = static_cast<std::uint8_t>(random() % 8 == 0 ? 254 + random() % 2 : random() % 256);
    code[0] = static_cast<std::uint8_t>(random() % 70);
    codes.push_back(std::move(code));
  }
  ShownSet set(codes);
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  set.Show(GameColours(Game::Xcom1), pc);
  ASSERT_EQ(screen.Seen.size(), 3u);
  for (std::size_t page = 0; page < 3; ++page) {
    const Video expected = ExpectedPage(codes, page);
    EXPECT_EQ(screen.Seen[page], expected) << "page " << page << ": " << FirstDifference(screen.Seen[page], expected);
  }
}

// A code of a terabyte of one colour fills the rest of the screen below its
// cell, and its walk ends at the first pixel below the screen.
TEST(DrawPicture, EndlessCodeEndsBelowTheScreen) {
  ScriptedScreen screen;
  EmulatedPc pc(screen);
  EndlessSource colour(7);
  DrawPicture(pc, 40, 71, 9, StoredCode{colour, 0, std::uint64_t{1} << 40});
  // The first byte, 7, is the count of leading rows; the label lies further right.
  const auto video = pc.VideoMemory();
  for (int y = 0; y < ScreenHeight; ++y) {
    EXPECT_EQ(video[y * 320 + 40], y >= 71 + 7 ? 7 : 0) << y;
    EXPECT_EQ(video[y * 320 + 72], 0) << y;
  }
  // The walk needed 1 + 32 * (200 - 78) bytes: one piece.
  EXPECT_EQ(colour.BytesRead, WalkPieceSize);
}

TEST(ShowPictures, PictureThatCannotBeReadEndsWithTheReadErrorOnTheGraphicsScreen) {
  struct Case {
    const char* Name;
    std::vector<std::uint64_t> Offsets;  // from picture 1 to the end of the last
  };
  for (const Case& c : {Case{"past the end of the file", {0, 2, 4, 5000}}, Case{"running backwards", {0, 3, 1, 4}}}) {
    ShownSet set(NumberedPictures(3));
    set.Index.Offsets = {0};
    set.Index.Offsets.insert(set.Index.Offsets.end(), c.Offsets.begin(), c.Offsets.end());
    ScriptedScreen screen;
    EmulatedPc pc(screen);
    try {
      set.Show(GameColours(Game::Xcom1), pc);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.Code, ShortReadCode) << c.Name;
      EXPECT_EQ(error.Operation, "read") << c.Name;
      EXPECT_EQ(error.Name, "SPRITES.pck") << c.Name;
    }
    EXPECT_TRUE(screen.Seen.empty()) << c.Name;
    EXPECT_EQ(screen.Closes, 0) << c.Name;
    EXPECT_EQ(pc.VideoMode(), GraphicsMode) << c.Name;
  }
}

}  // namespace
