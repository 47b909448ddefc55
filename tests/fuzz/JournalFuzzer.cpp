// A command run beside a journal of any bytes, most of them whole (with a
// checksum that holds) and with numbers near or far from the set's: it
// ends with a status of its own; nothing but the pair changes (and the
// journal, when it is put back or was not whole) but the BMP files that x
// and e are asked to write and the copy of the old TAB file a rebuild keeps;
// the PCK file never grows by more than a journal that fits can give back,
// nor a TAB file put back beyond the 4 bytes the first layout's rule allows
// (or, from a journal that gives back the TAB file alone, beyond the longest
// TAB file the PCK file can need) or beyond what a journal of the second
// layout carries; a journal that is ignored leaves the pair as it was.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/PictureCode.h"
#include "base/BreakRequest.h"
#include "base/ByteSource.h"
#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "frontend/RunProgram.h"
#include "fuzz/Check.h"
#include "fuzz/JournalInput.h"
#include "fuzz/ProgramInSandbox.h"
#include "fuzz/Sandbox.h"
#include "support/TestFiles.h"
#include "support/PictureBytes.h"

namespace {

using Folder = SandboxListing;

const std::vector<std::vector<std::string>> Commands = {
    {"x", "S"}, {"e", "S", "2", "P"}, {"r", "S", "2", "P"}, {"r", "S", "99", "P"}, {"v", "S"},
    {"--check", "S"}, {"--rebuild-tab", "S"}};

// At most this many bytes of PCK and TAB file: x writes a file per picture.
constexpr std::size_t MostSetBytes = 16384;

// A name x gives a picture of S: "S", its number of at least three digits, ".bmp".
bool IsExtractName(const std::string& name) {
  const std::string digits = name.substr(1, name.size() - std::min<std::size_t>(name.size(), 5));
  return name.starts_with("S") && name.ends_with(".bmp") && digits.size() >= 3 &&
         digits.find_first_not_of("0123456789") == std::string::npos;
}

// A BMP file of the export's layout that the import reads.
bool IsExportedBmp(const Bytes& bytes) {
  try {
    const Canvas canvas = ReadPictureBytes(bytes, "P.bmp", PictureFormat::Bmp, GameColours(Game::Xcom1));
    return bytes.size() == BmpPixelsOffset + 32u * static_cast<std::size_t>(canvas.Rows);
  } catch (const NumberedError&) {
    return false;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = (EnterSandbox(), true);
  Check(entered, "the sandbox is entered");
  static const Bytes bmp = [] {
    Canvas canvas;
    canvas.Rows = 3;
    canvas.Pixels.fill(7);
    return EncodeBmp(canvas, MakeBmpPalette(GameColours(Game::Xcom1)));
  }();
  FuzzInput input({data, size});
  const std::vector<std::string>& words = Commands[input.Byte() % Commands.size()];
  const bool withTab = input.Byte() % 4 != 0;
  Bytes pck = input.Block();
  Bytes tab = input.Block();
  pck.resize(std::min(pck.size(), MostSetBytes));
  tab.resize(std::min(tab.size(), MostSetBytes / 8));
  const Bytes journal = ReadJournalInput(input, pck);

  ClearSandbox();
  WriteFileBytes("S.pck", pck);
  if (withTab) WriteFileBytes("S.tab", tab);
  WriteFileBytes("P.bmp", bmp);
  WriteFileBytes("S.pck-journal", journal);
  const Folder before = SandboxContents();

  CollectedConsole console;
  SpaceBarUser user;
  EmulatedPc pc(user);
  const int status = RunProgram(words, console, pc);
  ClearBreakRequest();

  Check(status >= 0 && status <= 255 && status != InternalFailureCode, "the run ends with a status of its own");
  const Folder after = SandboxContents();
  for (const auto& [name, bytes] : after) {
    if (name == "S.pck" || name == "S.tab" || name == "S.pck-journal") continue;
    if (name == "S.tab-old" && words[0] == "--rebuild-tab") continue;
    if (name == "P.bmp") {
      // P.bmp is what r reads and what e writes: e S 2 P exports picture 2
      // over it, as a whole BMP file when it says Done.
      if (bytes == bmp) continue;
      Check(words[0] == "e" && console.Text.find("Writing P.bmp ... ") != std::string::npos,
            "nothing but the pair changes, and e writes only its BMP file");
      if (status == 0) Check(IsExportedBmp(bytes), "a BMP file that e says is done reads back");
      continue;
    }
    Check(words[0] == "x" && IsExtractName(name),
          "nothing but the pair changes, x adds only its BMP files, a rebuild the old TAB file's copy");
  }
  Check(after.contains("S.pck"), "the PCK file stays");
  const std::uint64_t pckAfter = after.at("S.pck").size();
  const std::uint64_t reach = std::max<std::uint64_t>(JournalReach, journal.size());
  Check(pckAfter <= pck.size() + reach + MaxEncodedLength, "the PCK file grows no more than a journal gives back");
  // r itself may write a TAB file of 2-byte entries anew with 4-byte ones,
  // and a rebuild writes it anew. A journal of the second layout gives back
  // no more TAB bytes than it carries.
  const std::optional<JournalHeader> header = ParseJournalHeader(journal, journal.size());
  const bool tabOnly = header && header->Version == 1 && header->SavedFrom == header->PckLength &&
                       header->PckLength == pck.size();
  const std::uint64_t tabNow = withTab ? tab.size() : 0;
  const std::uint64_t tabBound =
      header && header->Version == 2
          ? tabNow + journal.size()
          : std::max<std::uint64_t>(tabNow + 4, tabOnly ? LargestTabFor(pck.size()) : 0);
  if (after.contains("S.tab") && words[0] != "r" && words[0] != "--rebuild-tab")
    Check(after.at("S.tab").size() <= tabBound,
          "a put-back grows the TAB file by 4 bytes at most, or to a TAB file the PCK file can need");
  const bool ignored = console.Text.find("Ignored S.pck-journal: it does not fit S.pck.\r\n") != std::string::npos;
  const bool restored = console.Text.find("Restored S.pck from S.pck-journal.\r\n") != std::string::npos;
  Check(!(ignored && restored), "a journal is ignored or put back, not both");
  if (ignored) {
    Check(after.at("S.pck-journal") == journal, "an ignored journal is left as it is");
    Check(after.at("S.pck") == pck && (withTab ? after.at("S.tab") == tab : !after.contains("S.tab")),
          "an ignored journal leaves the pair as it was");
    if (words[0] == "r" || words[0] == "--rebuild-tab")
      Check(status == 17, "a write-back beside a journal that does not fit refuses with 017");
  }
  if (restored || !ignored) Check(!after.contains("S.pck-journal"), "a journal put back or not whole is deleted");
  return 0;
}
