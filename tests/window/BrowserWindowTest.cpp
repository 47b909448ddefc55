// The browser in a real window on an X display: the built program runs
// `v SPRITES`, xdotool presses keys and resizes the window, ImageMagick's
// import takes screenshots, and each page must show, at the centre of every
// screen pixel, the colour that video memory gives through the DAC.
//
// Needs DISPLAY (an X server such as `Xvfb :99 -screen 0 1280x1024x24`),
// xdotool and import on PATH; skips without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CloseRequest.h"
#include "archive/PictureCode.h"
#include "bitmap/GamePalettes.h"
#include "browser/ShowPictures.h"
#include "pc/ScreenColours.h"
#include "support/ChildProcess.h"
#include "support/MemoryPictures.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedScreen.h"
#include "support/SpriteSets.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using Colours = std::vector<std::uint32_t>;

constexpr int PictureCount = 30;  // two pages

// Picture k: a few blank rows, then rows of many different colours with
// transparent holes, so that every page uses much of the palette.
PictureCode TestPicture(int k) {
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(4 + k % 5 + k % 4);
  canvas.Pixels.fill(TransparentIndex);
  for (int p = (k % 4) * 32; p < canvas.Rows * 32; ++p) {
    if ((p + k) % 7 != 0) canvas.Pixels[p] = static_cast<std::uint8_t>((k * 37 + p * 11) % 254);
  }
  return EncodePicture(canvas);
}

// A sprite set of PictureCount pictures, and the pages that the browser must
// show for it with the first game's palette.
struct Fixture {
  TempFolder Folder;
  std::vector<Colours> Pages;

  Fixture() {
    std::vector<Bytes> codes;
    for (int k = 1; k <= PictureCount; ++k) codes.push_back(TestPicture(k));
    WriteSpriteSet(Folder / "SPRITES", codes, {.PckExtension = ".PCK", .TabExtension = ".TAB"});

    ScriptedScreen screen;
    EmulatedPc pc(screen);
    const SpriteSet set = MakeSpriteSet(codes);
    const PictureIndex index = ParseIndex(set.Tab, set.Pck.size());
    ShowPictures(PictureCount, GameColours(Game::Xcom1), pc, MemoryPictureReader(set.Pck, index));
    for (std::size_t page = 0; page < screen.Seen.size(); ++page) {
      Colours colours(VideoMemorySize);
      ScreenColours(std::span<const std::uint8_t, VideoMemorySize>(screen.Seen[page].data(), VideoMemorySize),
                    screen.SeenColours[page], std::span<std::uint32_t, VideoMemorySize>(colours));
      Pages.push_back(std::move(colours));
    }
  }

  // A sanitizer build of the program keeps its memory checks but not the
  // leak report at exit: without a session bus libdbus loses a block when the
  // window library starts, and the X libraries that SDL unloads at its end
  // leave blocks behind. The program's own leaks are the unit tests' concern.
  ChildSetup Setup() const {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") + "detect_leaks=0";
    std::vector<std::string> command = ProgramCommand(Program::Glimmet);
    command.insert(command.end(), {"v", "SPRITES"});
    return {command, Folder.Path(), {}, {{"ASAN_OPTIONS", options}}};
  }
};

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;

  std::uint32_t At(int x, int y) const {
    const std::size_t p = (static_cast<std::size_t>(y) * Width + x) * 3;
    return (std::uint32_t{Rgb[p]} << 16) | (std::uint32_t{Rgb[p + 1]} << 8) | Rgb[p + 2];
  }
};

// The window's content, as import sees it on the display.
std::optional<Image> Screenshot(const std::string& window, const std::string& path) {
  if (std::system(("import -window " + window + " -depth 8 ppm:" + path + " 2>/dev/null").c_str()) != 0) return std::nullopt;
  const Bytes bytes = ReadFileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  std::istringstream header(text);
  std::string magic;
  Image image;
  int maximum = 0;
  if (!(header >> magic >> image.Width >> image.Height >> maximum) || magic != "P6" || maximum != 255) return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t size = static_cast<std::size_t>(image.Width) * image.Height * 3;
  if (text.size() < start + size) return std::nullopt;
  image.Rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
  return image;
}

// Where the 4:3 picture lies in a window of the image's size: as large as
// fits, centred.
struct Viewport {
  double Left, Top, Width, Height;
};

Viewport PictureArea(const Image& image) {
  const double scale = std::min(image.Width / 320.0, image.Height / 240.0);
  const int width = static_cast<int>(320 * scale);
  const int height = static_cast<int>(240 * scale);
  return {static_cast<double>((image.Width - width) / 2), static_cast<double>((image.Height - height) / 2),
          static_cast<double>(width), static_cast<double>(height)};
}

// Empty when the window shows the page; otherwise what differs.
std::string Differences(const Image& image, const Colours& page) {
  const Viewport area = PictureArea(image);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int wx = static_cast<int>(area.Left + (x + 0.5) * area.Width / 320);
      const int wy = static_cast<int>(area.Top + (y + 0.5) * area.Height / 200);
      const std::uint32_t shown = image.At(wx, wy);
      if (shown != page[y * 320 + x] && wrong++ == 0) {
        std::ostringstream text;
        text << "screen pixel " << x << ", " << y << " shows " << std::hex << shown << " instead of " << page[y * 320 + x];
        first = text.str();
      }
    }
  }
  // Around the picture the window is black.
  const int barX = static_cast<int>(area.Left / 2);
  const int barY = static_cast<int>(area.Top / 2);
  if (area.Left >= 1 && (image.At(barX, image.Height / 2) != 0 || image.At(image.Width - 1 - barX, image.Height / 2) != 0))
    first += " (the bars beside the picture are not black)";
  if (area.Top >= 1 && (image.At(image.Width / 2, barY) != 0 || image.At(image.Width / 2, image.Height - 1 - barY) != 0))
    first += " (the bars above and below the picture are not black)";
  if (wrong == 0 && first.empty()) return {};
  return std::to_string(wrong) + " of 64000 screen pixels differ; " + first;
}

// Takes screenshots until the window shows the page (drawing and presenting
// take their time), and says what differs when it never does.
std::string AwaitPage(const std::string& window, const Colours& page, const std::string& folder,
                      std::optional<Image>* last = nullptr) {
  std::string problem = "no screenshot";
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    std::optional<Image> image = Screenshot(window, folder + "/shot.ppm");
    if (image) {
      problem = Differences(*image, page);
      if (last != nullptr) *last = image;
      if (problem.empty()) return {};
    }
    std::this_thread::sleep_for(100ms);
  }
  return problem;
}

// The browser's window, or nothing when none appears within 10 s or the
// program has already said that it has no screen.
std::string FindWindowUnlessNoScreen(const ChildProcess& child) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    if (child.Output().find("No screen") != std::string::npos) return {};
    std::istringstream ids(CommandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(child.Pid()) +
                                         " --name '^GLIMMET$' 2>/dev/null"));
    std::string id;
    if (ids >> id) return id;
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

void Xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << "xdotool " << arguments;
}

// A key that ends the program: its window is gone before xdotool sends the
// key's release, which xdotool then reports as a failure.
void PressFinalKey(const std::string& window, const std::string& key) {
  [[maybe_unused]] const int ignored = std::system(("xdotool key --window " + window + " " + key + " 2>/dev/null").c_str());
}

class BrowserWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
      GTEST_SKIP() << "DISPLAY is not set: the window test needs an X display (Xvfb)";
    if (!ProgramExists("xdotool") || !ProgramExists("import"))
      GTEST_SKIP() << "the window test needs xdotool and ImageMagick's import on PATH";
  }

  // Starts the browser and waits until its window shows the first page. A
  // virtual display kept busy by the test's own screenshots and xdotool calls
  // now and then refuses new connections for longer than the program waits
  // for one; a start that says it found no screen is tried again, so a
  // display that is really missing still fails every time.
  std::string StartAndShowFirstPage(std::unique_ptr<ChildProcess>& child) {
    std::string window;
    for (int attempt = 1; attempt <= 3 && window.empty(); ++attempt) {
      child = std::make_unique<ChildProcess>(Set.Setup());
      window = FindWindowUnlessNoScreen(*child);
      if (window.empty() && child->Output().find("No screen") != std::string::npos)
        std::cerr << "attempt " << attempt << " found no screen: " << child->Output() << "\n";
      else
        break;
    }
    EXPECT_FALSE(window.empty()) << "no window appeared; output: " << child->Output();
    if (window.empty()) return {};
    EXPECT_EQ(AwaitPage(window, Set.Pages[0], Set.Folder.Path()), "") << "page 1";
    return window;
  }

  Fixture Set;
};

TEST_F(BrowserWindow, ShowsEachPageAndEachKeyTurnsOneUntilTheProgramEnds) {
  ASSERT_EQ(Set.Pages.size(), 2u);
  std::unique_ptr<ChildProcess> child;
  const std::string window = StartAndShowFirstPage(child);
  ASSERT_FALSE(window.empty());

  std::optional<Image> shot = Screenshot(window, Set.Folder / "size.ppm");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->Width * 3, shot->Height * 4) << "the window starts at 4:3: " << shot->Width << " x " << shot->Height;
  std::istringstream display(CommandOutput("xdotool getdisplaygeometry"));
  int displayWidth = 0;
  int displayHeight = 0;
  display >> displayWidth >> displayHeight;
  if (displayWidth >= 1024 && displayHeight >= 800) {
    EXPECT_GE(shot->Width, 3 * 320) << "at least three window pixels per screen pixel across";
  }

  // Waiting for a key, it sleeps.
  const long before = child->CpuTicks();
  std::this_thread::sleep_for(1s);
  EXPECT_LE(child->CpuTicks() - before, 3) << "processor time while waiting, in ticks of 10 ms";

  // A cursor key is two codes but one key press: it turns one page.
  Xdotool("key --window " + window + " Right");
  EXPECT_EQ(AwaitPage(window, Set.Pages[1], Set.Folder.Path()), "") << "page 2";
  EXPECT_FALSE(child->Wait(300ms).has_value()) << "the cursor key ended more than one page";

  // Resized to another shape, the window shows the page again, 4:3 between black bars.
  Xdotool("windowsize " + window + " 1000 600");
  EXPECT_EQ(AwaitPage(window, Set.Pages[1], Set.Folder.Path(), &shot), "") << "page 2 at 1000 x 600";
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->Width, 1000);
  Xdotool("windowsize " + window + " 500 500");
  EXPECT_EQ(AwaitPage(window, Set.Pages[1], Set.Folder.Path()), "") << "page 2 at 500 x 500";

  PressFinalKey(window, "Escape");
  EXPECT_EQ(child->Wait(5s), 0) << "the key after the last page ends the program";
  EXPECT_EQ(child->Output().find("No screen"), std::string::npos);
}

// Ctrl-C in the window and SIGINT in the terminal are both Ctrl-Break: the
// wait for a key ends with "^C" and status 255. SIGINT must wake the wait.
TEST_F(BrowserWindow, CtrlCAndSigintEndTheWaitWithCaretCAndStatus255) {
  for (const bool inWindow : {true, false}) {
    const char* how = inWindow ? "Ctrl-C in the window" : "SIGINT";
    std::unique_ptr<ChildProcess> child;
    const std::string window = StartAndShowFirstPage(child);
    ASSERT_FALSE(window.empty()) << how;
    if (inWindow) {
      PressFinalKey(window, "ctrl+c");
    } else {
      child->Signal(SIGINT);
    }
    EXPECT_EQ(child->Wait(5s), 255) << how;
    const std::string output = child->Output();
    EXPECT_TRUE(output.ends_with("^C\r\n")) << how << ": " << output;
  }
}

TEST_F(BrowserWindow, ClosingTheWindowEndsAsAfterTheLastPage) {
  std::unique_ptr<ChildProcess> child;
  const std::string window = StartAndShowFirstPage(child);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(AskWindowToClose(std::stoul(window)));
  EXPECT_EQ(child->Wait(5s), 0);
  EXPECT_EQ(child->Output().find("^C"), std::string::npos);
}

}  // namespace
