#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

// Where no window can be shown, `v` says so on one line, ends with status 12
// and leaves the files as they were. The drivers that draw where nobody
// sees it count as no screen, also when they are asked for.
TEST(BrowserWithoutScreen, OneLineAndStatus12) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Set;
    std::string Line;
  };
  const Case cases[] = {
      {"no display", {}, "No screen: no display to open a window on\r\n"},
      {"dummy driver asked for", {{"SDL_VIDEODRIVER", "dummy"}}, "No screen: the video driver dummy shows no window\r\n"},
      {"offscreen driver asked for", {{"SDL_VIDEODRIVER", "offscreen"}},
       "No screen: the video driver offscreen shows no window\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const Bytes pck{0, 5, 5, 255};
    const Bytes tab{0, 0};
    WriteFileBytes(folder / "SPRITES.PCK", pck);
    WriteFileBytes(folder / "SPRITES.TAB", tab);
    ChildProcess child(GLIMMET_BINARY, {{"v", "SPRITES"}, folder.Path(),
                                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, c.Set});
    EXPECT_EQ(child.Wait(20s), 12) << c.Name;
    const std::string output = child.Output();
    EXPECT_TRUE(output.ends_with("\r\n" + c.Line)) << c.Name << ": " << output;
    EXPECT_EQ(ReadFileBytes(folder / "SPRITES.PCK"), pck) << c.Name;
    EXPECT_EQ(ReadFileBytes(folder / "SPRITES.TAB"), tab) << c.Name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 2)
        << c.Name << ": no file was added";
  }
}

}  // namespace
