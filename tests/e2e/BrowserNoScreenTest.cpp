#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"
#include "support/RunGlimmet.h"
#include "support/SpriteSets.h"

namespace {

// Where no window can be shown, `v` says so on one line after the banner,
// ends with status 12 and leaves the files as they were; no library adds a
// word of its own on standard error. The drivers that draw where nobody sees
// it count as no screen, also when they are asked for.
TEST(BrowserWithoutScreen, OneLineAndStatus12) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Set;
    std::string Line;
  };
  TempFolder runtimeFolder;
  const Case cases[] = {
      {"no display", {}, "No screen: no display to open a window on\r\n"},
      {"no display, a runtime folder without a Wayland socket", {{"XDG_RUNTIME_DIR", runtimeFolder.Path()}},
       "No screen: no display to open a window on\r\n"},
      {"no display, a Wayland display named but no runtime folder", {{"WAYLAND_DISPLAY", "wayland-0"}},
       "No screen: no display to open a window on\r\n"},
      {"dummy driver asked for", {{"SDL_VIDEODRIVER", "dummy"}}, "No screen: the video driver dummy shows no window\r\n"},
      {"offscreen driver asked for", {{"SDL_VIDEODRIVER", "offscreen"}},
       "No screen: the video driver offscreen shows no window\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const SpriteSet set = WriteSpriteSet(folder / "SPRITES", {SolidPicture(2, 5)});
    const GlimmetRun run = RunGlimmet(folder.Path(), {"v", "SPRITES"},
                                      {.SetEnvironment = c.Set,
                                       .UnsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                                            "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
                                       .TimeoutSeconds = 20});
    // Windows always has a display; wine without one fails later, at the
    // window, and says so in the window library's words.
    if (ProgramRunsUnderWine() && c.Line.find("no display") != std::string::npos) {
      EXPECT_TRUE(run.Stdout.starts_with(BannerText + "No screen: ")) << c.Name << ": " << run.Stdout;
      EXPECT_EQ(run.Stdout.find("\r\n", BannerText.size()), run.Stdout.size() - 2) << c.Name << ": " << run.Stdout;
    } else {
      EXPECT_EQ(run.Stdout, BannerText + c.Line) << c.Name;
    }
    EXPECT_EQ(run.Stderr, "") << c.Name;
    EXPECT_EQ(run.Status, 12) << c.Name;
    EXPECT_EQ(ReadFileBytes(folder / "SPRITES.pck"), set.Pck) << c.Name;
    EXPECT_EQ(ReadFileBytes(folder / "SPRITES.tab"), set.Tab) << c.Name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 2)
        << c.Name << ": no file was added";
  }
}

}  // namespace
