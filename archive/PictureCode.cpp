#include "archive/PictureCode.h"

#include <algorithm>

#include "platform/Failures.h"
#include "platform/Files.h"
#include "platform/Text.h"

PckReader::PckReader(const std::string& baseName) : PckName(JoinText(baseName, ".pck")) {}

PictureCode PckReader::Read(const PictureIndex& index, std::uint32_t n) {
  const std::uint32_t start = index.Offsets.at(n);
  const std::uint32_t end = index.Offsets.at(n + 1);
  if (!File) File.emplace(OpenForReading(PckName));
  // A range that runs backwards has no bytes to read.
  if (end < start) throw FileError{ShortReadCode, "read", PckName};
  return ReadStretch(*File, start, end - start);
}

void PckReader::Close() {
  if (File) CloseFile(*File);
  File.reset();
}

PictureCode ReadPictureCode(const std::string& baseName, const PictureIndex& index, std::uint32_t n) {
  PckReader pck(baseName);
  PictureCode code = pck.Read(index, n);
  pck.Close();
  return code;
}

PictureExtent DecodePicture(std::span<const std::uint8_t> code, Canvas& canvas) {
  canvas.Pixels.fill(TransparentIndex);
  return WalkPicture(code, [&canvas](std::uint64_t position, std::uint8_t value) {
    if (position < CanvasPixels) canvas.Pixels[position] = value;
  });
}

PictureCode EncodePicture(const Canvas& canvas) {
  const std::size_t n = static_cast<std::size_t>(std::min<int>(canvas.Rows, MaxRows)) * PictureWidth;
  const auto& pixels = canvas.Pixels;
  PictureCode code;
  code.reserve(MaxEncodedLength);

  std::size_t leading = 0;
  while (leading < n && pixels[leading] == TransparentIndex) ++leading;
  code.push_back(static_cast<std::uint8_t>(leading / PictureWidth));
  if (leading % PictureWidth > 0) {
    code.push_back(SkipMarker);
    code.push_back(static_cast<std::uint8_t>(leading % PictureWidth));
  }

  std::size_t p = leading;
  while (p < n) {
    if (pixels[p] == TransparentIndex) {
      code.push_back(SkipMarker);
      int run = 1;
      ++p;
      while (p < n && pixels[p] == TransparentIndex && run < MaxRun) {
        ++p;
        ++run;
      }
      code.push_back(static_cast<std::uint8_t>(run));
    } else {
      code.push_back(pixels[p]);
      ++p;
    }
  }

  // The code's length is always even: one end marker, or two.
  if (code.size() % 2 == 0) code.push_back(EndMarker);
  code.push_back(EndMarker);
  return code;
}
