// A machine without a usable window library: x, e and r never load it, and
// v says on its no-screen line which library it could not load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"
#include "support/SpriteSets.h"

namespace {

struct HiddenLibrary {
  const char* Name;
  // Prepares a folder that holds the program's only libSDL2-2.0.so.0 and
  // returns it.
  std::string (*Prepare)(const TempFolder& folder);
};
void PrintTo(const HiddenLibrary& c, std::ostream* os) { *os << c.Name; }

// A shared object built beside the tests that holds no function at all.
std::string WithoutFunctions(const TempFolder&) { return GLIMMET_EMPTY_SDL_DIR; }

// A file of that name that is no shared object.
std::string NotALibrary(const TempFolder& folder) {
  std::filesystem::create_directory(folder / "lib");
  WriteFileBytes(folder / "lib/libSDL2-2.0.so.0", Bytes(100, 'x'));
  return folder / "lib";
}

class WithoutWindowLibrary : public ::testing::TestWithParam<HiddenLibrary> {};

// The program finds the hidden copy first; every reference to a library is
// bound at the start, so a program that linked the window library would not
// start at all.
RunOptions Hidden(const std::string& libraryFolder) {
  return {.SetEnvironment = {{"LD_LIBRARY_PATH", libraryFolder}, {"LD_BIND_NOW", "1"}},
          .UnsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
          .TimeoutSeconds = 20};
}

TEST_P(WithoutWindowLibrary, ExtractAndReplaceWorkAndViewHasNoScreen) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "glimmet.exe carries the window library inside: there is none to hide";
  TempFolder folder;
  const RunOptions options = Hidden(GetParam().Prepare(folder));
  WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 5), SolidPicture(2, 6)});

  const GlimmetRun all = RunGlimmet(folder.Path(), {"x", "SPRITES"}, options);
  EXPECT_EQ(all.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\nWriting SPRIT002.bmp ... Done.\r\n");
  EXPECT_EQ(all.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT002.bmp"), SolidPictureBmp(Xcom1Palette, 2, 6));

  const GlimmetRun one = RunGlimmet(folder.Path(), {"e", "SPRITES", "2", "TWO.bmp"}, options);
  EXPECT_EQ(one.Stdout, BannerText + "Writing TWO.bmp ... Done.\r\n");
  EXPECT_EQ(one.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "TWO.bmp"), SolidPictureBmp(Xcom1Palette, 2, 6));

  const GlimmetRun replace = RunGlimmet(folder.Path(), {"r", "SPRITES", "1", "TWO.bmp"}, options);
  EXPECT_EQ(replace.Stdout, BannerText + "Reading TWO.bmp ... Done.\r\n");
  EXPECT_EQ(replace.Status, 0);
  const SpriteSet expected = MakeSpriteSet({SolidPicture(2, 6), SolidPicture(2, 6)});
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), expected.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), expected.Tab);

  const GlimmetRun view = RunGlimmet(folder.Path(), {"v", "SPRITES"}, options);
  const std::string prefix = BannerText + "No screen: ";
  EXPECT_TRUE(view.Stdout.starts_with(prefix)) << view.Stdout;
  EXPECT_NE(view.Stdout.find("libSDL2-2.0.so.0", prefix.size()), std::string::npos) << view.Stdout;
  EXPECT_TRUE(view.Stdout.ends_with("\r\n")) << view.Stdout;
  EXPECT_EQ(view.Stdout.find("\r\n", prefix.size()), view.Stdout.size() - 2) << "one line: " << view.Stdout;
  EXPECT_EQ(view.Status, 12);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), expected.Pck);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutWindowLibrary,
                         ::testing::Values(HiddenLibrary{"WithoutFunctions", WithoutFunctions},
                                           HiddenLibrary{"NotALibrary", NotALibrary}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
