// The browser's pages for any sprite set and any keys: each page shows what
// a plain walk of each code plots; it turns on every key, ends after the last
// page or when the window closes, and a picture whose bytes cannot be read
// ends it with that read's failure on the page being drawn.
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/PictureIndex.h"
#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "browser/ShowPictures.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "support/ExpectedScreen.h"
#include "support/MemoryPictures.h"

namespace {

constexpr std::size_t MostPages = 30;

// Checks each page against the plain one and then plays the user: a key,
// closing the window or Ctrl-Break, from the script, then the space bar; the
// window closes after MostPages pages.
struct CheckingScreen final : PcScreen {
  CheckingScreen(const std::vector<PictureCode>& codes, const Bytes& script) : Codes(codes), Script(script) {}

  void Open(const EmulatedPc&) override { ++Opens; }
  void Close() override { ++Closes; }
  void DeliverInput(EmulatedPc&) override {}
  void AwaitInput(EmulatedPc& pc) override {
    const auto video = pc.VideoMemory();
    Check(Video(video.begin(), video.end()) == ExpectedPage(Codes, Pages), "a page shows what a plain walk plots");
    ++Pages;
    const std::uint8_t act = Pages <= Script.size() ? Script[Pages - 1] : ' ';
    if (Pages >= MostPages || act == 255) {
      Closed = true;
      throw ScreenClosed{};
    }
    if (act == 254) {
      pc.CtrlBreak();
      return;
    }
    pc.TypeKey(act, static_cast<std::uint8_t>(act ^ 0x5A));
  }

  const std::vector<PictureCode>& Codes;
  const Bytes& Script;
  std::size_t Pages = 0;
  int Opens = 0;
  int Closes = 0;
  bool Closed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const Palette& palette = GameColours(input.Byte() % 2 == 0 ? Game::Xcom1 : Game::Xcom2);
  const bool withTab = input.Byte() % 4 != 0;
  const Bytes pck = input.Block();
  const Bytes tab = input.Block();
  const Bytes script = input.Rest();
  const PictureIndex index = withTab ? ParseIndex(tab, pck.size()) : MissingIndex(pck.size());

  // The codes of the pictures up to the first whose bytes cannot be read.
  std::vector<PictureCode> codes;
  std::optional<std::uint32_t> unreadable;
  for (std::uint32_t k = 1; k <= index.Count && codes.size() < 24 * MostPages; ++k) {
    const std::uint64_t start = index.Offsets[k];
    const std::uint64_t end = index.Offsets[k + 1];
    if (end < start || end > pck.size()) {
      unreadable = k;
      break;
    }
    codes.emplace_back(pck.begin() + static_cast<std::ptrdiff_t>(start), pck.begin() + static_cast<std::ptrdiff_t>(end));
  }
  const std::size_t pages = index.Count / 24 + 1;

  CheckingScreen screen(codes, script);
  EmulatedPc pc(screen);
  ClearBreakRequest();
  try {
    ShowPictures(index.Count, palette, pc, MemoryPictureReader(pck, index, "S.pck"));
  } catch (const FileError& error) {
    Check(unreadable && error.Code == ShortReadCode && error.Name == "S.pck", "only an unreadable picture fails");
    Check(screen.Pages == (*unreadable - 1) / 24, "the failure comes on the page that shows the picture");
    Check(pc.VideoMode() == GraphicsMode && screen.Closes == 0, "a failure leaves the graphics screen");
    return 0;
  } catch (const BreakRequested&) {
    ClearBreakRequest();
    Check(screen.Pages >= 1 && script.size() >= screen.Pages && script[screen.Pages - 1] == 254,
          "Ctrl-Break ends the browser at the key read");
    Check(pc.VideoMode() == GraphicsMode, "Ctrl-Break leaves the graphics screen");
    return 0;
  }
  Check(!unreadable || (*unreadable - 1) / 24 >= screen.Pages, "an unreadable picture shown is a failure");
  Check(screen.Closed ? screen.Pages <= pages : screen.Pages == pages, "every page is shown once, one key each");
  Check(pc.VideoMode() == TextMode && screen.Opens == 1 && screen.Closes == 1, "the browser ends in text mode");
  return 0;
}
