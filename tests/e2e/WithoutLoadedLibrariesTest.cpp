// A machine without a usable window library or libpng: x, e and r of BMP
// files load neither, v says on its no-screen line which library it could
// not load, and x, e and r of PNG files say so of libpng before they touch
// a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/GamePalettes.h"
#include "support/BmpBuilder.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"
#include "support/SpriteSets.h"

namespace {

struct HiddenLibrary {
  const char* Name;
  // Prepares a folder that holds the program's only libSDL2-2.0.so.0 and
  // libpng16.so.16, and returns it.
  std::string (*Prepare)(const TempFolder& folder);
};
void PrintTo(const HiddenLibrary& c, std::ostream* os) { *os << c.Name; }

// A shared object built beside the tests that holds no function at all.
std::string WithoutFunctions(const TempFolder&) { return GLIMMET_EMPTY_LIBRARIES_DIR; }

// Files of those names that are no shared objects.
std::string NotALibrary(const TempFolder& folder) {
  std::filesystem::create_directory(folder / "lib");
  WriteFileBytes(folder / "lib/libSDL2-2.0.so.0", Bytes(100, 'x'));
  WriteFileBytes(folder / "lib/libpng16.so.16", Bytes(100, 'x'));
  return folder / "lib";
}

class WithoutLoadedLibraries : public ::testing::TestWithParam<HiddenLibrary> {};

// Whether the machine is Debian or built on it, as /etc/os-release says: the
// missing library's line then names the package to install.
bool OnDebian() {
  const std::string release = [] {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
      if (std::filesystem::exists(path)) {
        const Bytes bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
      }
    return std::string();
  }();
  for (const std::string line : {"\nID=debian\n", "\nID=\"debian\"\n"})
    if (("\n" + release).find(line) != std::string::npos) return true;
  const std::size_t like = ("\n" + release).find("\nID_LIKE=");
  return like != std::string::npos && release.find("debian", like) < release.find('\n', like);
}

// What the line of a library that could not be loaded ends with.
std::string InstallEnding(const std::string& need, const std::string& library, const std::string& package) {
  return "; " + need + ": install " + (OnDebian() ? "the package " + package + "." : library + " from your system's packages.") +
         "\r\n";
}

// The program finds the hidden copy first; every reference to a library is
// bound at the start, so a program that linked either library would not
// start at all.
RunOptions Hidden(const std::string& libraryFolder) {
  return {.SetEnvironment = {{"LD_LIBRARY_PATH", libraryFolder}, {"LD_BIND_NOW", "1"}},
          .UnsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
          .TimeoutSeconds = 20};
}

TEST_P(WithoutLoadedLibraries, ExtractAndReplaceWorkAndViewHasNoScreen) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "glimmet.exe carries both libraries inside: there is none to hide";
  TempFolder folder;
  const RunOptions options = Hidden(GetParam().Prepare(folder));
  WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 5), SolidPicture(2, 6)});

  const GlimmetRun all = RunGlimmet(folder.Path(), {"x", "SPRITES"}, options);
  EXPECT_EQ(all.Stdout, BannerText + "Writing SPRIT001.bmp ... Done.\r\nWriting SPRIT002.bmp ... Done.\r\n");
  EXPECT_EQ(all.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT002.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 2, 6));

  const GlimmetRun one = RunGlimmet(folder.Path(), {"e", "SPRITES", "2", "TWO.bmp"}, options);
  EXPECT_EQ(one.Stdout, BannerText + "Writing TWO.bmp ... Done.\r\n");
  EXPECT_EQ(one.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "TWO.bmp"), SolidPictureBmp(GameColours(Game::Xcom1), 2, 6));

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
  EXPECT_TRUE(view.Stdout.ends_with(InstallEnding("the window needs SDL2", "SDL2", "libsdl2-2.0-0"))) << view.Stdout;
  EXPECT_EQ(view.Stdout.find("\r\n", prefix.size()), view.Stdout.size() - 2) << "one line: " << view.Stdout;
  EXPECT_EQ(view.Status, 12);
  EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), expected.Pck);
}

// The PNG commands stop on the one line that names the library, before the
// set is opened: no picture file is written and the set is unchanged.
TEST_P(WithoutLoadedLibraries, PngCommandsSayThereIsNoPngLibraryAndTouchNoFile) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "glimmet.exe carries both libraries inside: there is none to hide";
  TempFolder folder;
  const RunOptions options = Hidden(GetParam().Prepare(folder));
  WriteSpriteSet(folder / "SPRITES", {SolidPicture(1, 5), SolidPicture(2, 6)});
  WriteFileBytes(folder / "ONE.png", Bytes(100, 'x'));
  const FolderFiles before = ReadFolder(folder.Path());
  const std::vector<std::vector<std::string>> commands = {
      {"--png", "x", "SPRITES"}, {"--png", "e", "SPRITES", "1", "TWO.png"}, {"--png", "r", "SPRITES", "1", "ONE.png"}};
  for (const std::vector<std::string>& command : commands) {
    const std::string where = command[1];
    const GlimmetRun run = RunGlimmet(folder.Path(), command, options);
    const std::string prefix = BannerText + "No PNG library: ";
    EXPECT_TRUE(run.Stdout.starts_with(prefix)) << where << ": " << run.Stdout;
    EXPECT_NE(run.Stdout.find("libpng16.so.16", prefix.size()), std::string::npos) << where << ": " << run.Stdout;
    EXPECT_EQ(run.Stdout.find("\r\n", prefix.size()), run.Stdout.size() - 2) << where << ": one line: " << run.Stdout;
    EXPECT_TRUE(run.Stdout.ends_with(InstallEnding("PNG files need libpng", "libpng 1.6", "libpng16-16")))
        << where << ": " << run.Stdout;
    EXPECT_EQ(run.Status, 198) << where;
    EXPECT_EQ(ReadFolder(folder.Path()), before) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutLoadedLibraries,
                         ::testing::Values(HiddenLibrary{"WithoutFunctions", WithoutFunctions},
                                           HiddenLibrary{"NotALibrary", NotALibrary}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
