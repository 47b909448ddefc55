#include "archive/ReplacePicture.h"

#include <limits>
#include <optional>

#include "archive/PictureCode.h"
#include "archive/Splice.h"
#include "base/Failures.h"
#include "base/Text.h"
#include "platform/Files.h"

namespace {

// The largest offset a TAB file holds: 16 bits in 2-byte entries (and in a
// new file, which gets them), 32 bits in 4-byte entries.
std::uint64_t EntryLimit(const PictureIndex& index) {
  return index.WideEntries ? std::numeric_limits<std::uint32_t>::max() : ShortOffsetLimit;
}

// The pictures from number on move with the new code; each of their ranges
// must run forwards and end within the PCK file, or the splice would work
// with a wrapped length.
void CheckRanges(const PictureIndex& index, std::uint64_t pckSize, std::uint32_t number) {
  for (std::uint32_t k = number; k <= index.Count; ++k)
    if (index.Offsets.at(k) > index.Offsets.at(k + 1) || index.Offsets.at(k + 1) > pckSize)
      throw NumberedError{ErrorNumber::PictureDamaged, NumberText(k)};
}

void CheckEntryFits(const PictureIndex& index, std::uint64_t offset) {
  if (offset > EntryLimit(index)) throw NumberedError{ErrorNumber::PckTooBigForTab, ""};
}

// Everything the write-back changes must be writable before it changes
// anything: the PCK file, and the TAB file or the folder that a new one goes
// into. A TAB file that is there but could not be read is left alone: the
// index was built without it.
void CheckWritable(const SpriteFiles& files, const PictureIndex& index) {
  FileHandle pck = OpenForUpdate(files.Pck);
  CloseFile(pck);
  if (!index.IndexMissing || NameTaken(files.Tab)) {
    FileHandle tab = OpenForUpdate(files.Tab);
    CloseFile(tab);
    // Opened now, yet not readable as a TAB file when the index was built (a
    // device, say): it is refused as that read.
    if (index.IndexMissing) throw ShortRead(files.Tab);
    return;
  }
  if (const int refusal = CreateRefusal(files.Tab); refusal != 0) throw FileError{refusal, "create", files.Tab};
}

// Writes the code at position, or at the end of the file when there is none.
void WriteCode(const std::string& pckName, const PictureCode& code, std::optional<std::uint64_t> position) {
  FileHandle pck = OpenForUpdate(pckName);
  WriteBytesAt(pck, position ? *position : FileSize(pck), code);
  CloseFile(pck);
}

}  // namespace

void ReplacePicture(const SpriteFiles& files, std::uint64_t pckSize, PictureIndex& index, std::uint16_t number,
                    const Canvas& canvas) {
  if (number == 0) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  const PictureCode code = EncodePicture(canvas);

  if (number > index.Count) {
    // The new picture starts where the PCK file ends; were the TAB entry to
    // fail, its bytes would only trail the last picture.
    CheckEntryFits(index, pckSize);
    CheckWritable(files, index);
    WriteCode(files.Pck, code, std::nullopt);
    AppendIndexEntry(files, index, static_cast<std::uint32_t>(pckSize));
    return;
  }

  CheckRanges(index, pckSize, number);
  const std::uint64_t start = index.Offsets[number];
  const std::uint64_t oldLength = index.Offsets[number + 1] - start;
  const std::int64_t shift = static_cast<std::int64_t>(code.size()) - static_cast<std::int64_t>(oldLength);
  // Ranges that run forwards keep every shifted offset above the start.
  for (std::uint32_t k = number + 1; k <= index.Count; ++k) CheckEntryFits(index, index.Offsets[k] + shift);
  CheckWritable(files, index);
  ReserveIndexSpace(files, index);

  // The PCK file changes first and the TAB file last: a full disk stops the
  // insert before it moves a byte, and the TAB file is rewritten only once
  // the pictures stand where it says.
  if (shift > 0) InsertBytes(files.Pck, start, static_cast<std::uint64_t>(shift));
  if (shift < 0) RemoveBytes(files.Pck, start, static_cast<std::uint64_t>(-shift));
  WriteCode(files.Pck, code, start);
  for (std::uint32_t k = number + 1; k <= index.Count + 1; ++k)
    index.Offsets[k] = static_cast<std::uint64_t>(static_cast<std::int64_t>(index.Offsets[k]) + shift);
  SaveIndex(files, index);
}
