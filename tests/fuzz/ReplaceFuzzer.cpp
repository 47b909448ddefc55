// Replacing or adding a picture in any sprite set, also under a file-size
// limit: after a refusal or a failure both files are byte for byte what they
// were; after success every other picture that could be read exports as
// before and the new one decodes to the canvas that was put in.
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "archive/PictureCanvas.h"
#include "archive/PictureCode.h"
#include "archive/ReplacePicture.h"
#include "archive/WriteBack.h"
#include "base/Failures.h"
#include "fuzz/Check.h"
#include "fuzz/FileSizeLimit.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Sandbox.h"
#include "support/TestFiles.h"

namespace {

// What the export makes of one picture: its range cannot be read, it is
// damaged (error 10), or this canvas.
struct Export {
  enum class Kind { Unreadable, Damaged, Picture } What = Kind::Unreadable;
  Canvas Picture;
  bool operator==(const Export& other) const {
    if (What != other.What) return false;
    if (What != Kind::Picture) return true;
    return Picture.Rows == other.Picture.Rows &&
           std::equal(Picture.Pixels.begin(), Picture.Pixels.begin() + 32 * Picture.Rows, other.Picture.Pixels.begin());
  }
};

Export ExportOf(const Bytes& pck, const PictureIndex& index, std::uint32_t k) {
  const std::uint64_t start = index.Offsets[k];
  const std::uint64_t end = index.Offsets[k + 1];
  if (end < start || end > pck.size()) return {};
  try {
    return {Export::Kind::Picture,
            PictureCanvas(std::span<const std::uint8_t>(pck).subspan(start, end - start), k)};
  } catch (const NumberedError&) {
    return {Export::Kind::Damaged, {}};
  }
}

std::vector<std::string> SandboxFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SandboxFolder())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint8_t numberChoice = input.Byte();
  const std::uint16_t rawNumber = static_cast<std::uint16_t>(input.Number(2));
  const bool limited = input.Byte() % 4 == 0;
  const std::uint64_t limit = limited ? input.Number(2) : 0;
  const bool withTab = input.Byte() % 4 != 0;
  const Bytes pck = input.Block();
  const Bytes tab = input.Block();
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(1 + input.Byte() % MaxRows);
  canvas.Pixels.fill(TransparentIndex);
  const Bytes pixels = input.Rest();
  for (std::size_t p = 0; p < pixels.size() && p < 32u * canvas.Rows; ++p)
    canvas.Pixels[p] = pixels[p] == ReservedIndex ? TransparentIndex : pixels[p];

  ClearSandbox();
  const SpriteFiles files = SpriteFilesOf(SandboxFolder() + "/S");
  WriteFileBytes(files.Pck, pck);
  if (withTab) WriteFileBytes(files.Tab, tab);
  OpenedSet opened = OpenSet(files, SetUse::Write, [](SetNotice, const std::string&) {});
  const PictureIndex before = opened.Index;
  // Mostly a number near the pictures there are: one of them, the next, 0.
  const std::uint16_t number =
      numberChoice % 4 == 0 ? rawNumber : static_cast<std::uint16_t>(rawNumber % (before.Count + 2));
  // Now and then more pictures in the same write-back, every other one from
  // number on, as a sheet of pictures puts them back.
  const std::uint32_t pictures = 1 + (numberChoice >> 2) % 3;

  bool replaced = false;
  {
    const ScopedFileSizeLimit fileSizeLimit(limited, limit);
    try {
      if (pictures == 1) {
        WriteBack(opened, ReplacePicture(opened, number, canvas));
      } else {
        if (number == 0) throw NumberedError{ErrorNumber::NumberNotFound, "0"};
        std::vector<PictureChange> changes;
        for (std::uint32_t k = 0; k < pictures; ++k) changes.push_back({number + 2 * k, EncodePicture(canvas)});
        WriteBack(opened, PlanPictures(opened, changes));
      }
      replaced = true;
    } catch (const NumberedError&) {
    } catch (const FileError&) {
    }
  }
  const std::vector<std::string> left = SandboxFiles();
  if (!replaced) {
    Check(ReadFileBytes(files.Pck) == pck, "a refused or failed replacement leaves the PCK file as it was");
    Check(withTab ? ReadFileBytes(files.Tab) == tab : !PathExists(files.Tab),
          "a refused or failed replacement leaves the TAB file as it was");
    Check(left.size() == (withTab ? 2u : 1u), "a refused or failed replacement leaves no other file");
    return 0;
  }
  Check(left == std::vector<std::string>({"S.pck", "S.tab"}), "a replacement leaves the PCK and the TAB file");
  const Bytes newPck = ReadFileBytes(files.Pck);
  const PictureIndex after = ParseIndex(ReadFileBytes(files.Tab), newPck.size());
  Check(opened.Index.Offsets == after.Offsets, "the opened set is left with the index the pair now has");

  // The pictures put in, and the pictures that must export as before.
  // Pictures above the count are appended in turn; an empty PCK file has an
  // empty picture 1, which the first new one takes the place of.
  const bool intoEmpty = pck.empty() && number > before.Count;
  std::vector<std::uint32_t> put;
  std::uint32_t count = intoEmpty ? 0 : before.Count;
  for (std::uint32_t k = 0; k < pictures; ++k) {
    const std::uint32_t asked = number + 2 * k;
    put.push_back(asked <= before.Count && !intoEmpty ? asked : ++count);
  }
  Check(after.Count == count, "the count of pictures");
  for (const std::uint32_t k : put)
    Check(ExportOf(newPck, after, k) == Export{Export::Kind::Picture, canvas}, "each new picture decodes to the canvas put in");
  if (intoEmpty) return 0;
  // A picture whose range ran past the end of the file could not be read
  // before; it may take in bytes added at the end.
  for (std::uint32_t k = 1; k <= before.Count; ++k) {
    const Export old = ExportOf(pck, before, k);
    if (std::find(put.begin(), put.end(), k) == put.end() && old.What != Export::Kind::Unreadable)
      Check(ExportOf(newPck, after, k) == old, "every other picture that could be read exports as before");
  }
  return 0;
}
