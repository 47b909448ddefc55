// The picture code: a walk over any bytes, handed over whole, in two pieces
// split anywhere, or read from where they stand, is the walk of the code's
// rules; decoding keeps the pixels that fall on the canvas; and any canvas
// encodes to a code within bounds that decodes back to it and encodes again
// to the same code.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "archive/PictureCode.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "support/PlainWalk.h"

namespace {

using Pixels = std::vector<std::pair<std::uint64_t, std::uint8_t>>;

auto Recorder(Pixels& into) {
  return [&into](std::uint64_t position, std::span<const std::uint8_t> run) {
    for (const std::uint8_t index : run) into.emplace_back(position++, index);
    return true;
  };
}

bool SameExtent(const PictureExtent& a, const PictureExtent& b) { return a.End == b.End && a.PixelEnd == b.PixelEnd; }

void CheckWalks(const Bytes& code, std::size_t split) {
  const PlainWalk plain = WalkByTheRules(code);
  Pixels whole;
  Check(SameExtent(WalkPicture(std::span<const std::uint8_t>(code),
                               [&whole](std::uint64_t position, std::uint8_t index) { whole.emplace_back(position, index); }),
                   plain.Extent) &&
            whole == plain.Drawn,
        "the walk follows the code's rules");

  Pixels pieces;
  PictureWalk walk;
  const std::span<const std::uint8_t> bytes(code);
  if (WalkPiece(walk, bytes.first(split), Recorder(pieces))) WalkPiece(walk, bytes.subspan(split), Recorder(pieces));
  Check(SameExtent(walk.Extent, plain.Extent) && pieces == plain.Drawn, "a walk in two pieces is the walk of the whole");

  MemorySource source(code, "code");
  Pixels stored;
  Check(SameExtent(WalkPictureRuns(StoredCode{source, 0, code.size()}, Recorder(stored)), plain.Extent) &&
            stored == plain.Drawn,
        "a walk read from where the code stands is the walk of the whole");

  // Decoding keeps what falls on the canvas and ends after the first pixel beyond it.
  Canvas canvas;
  const PictureExtent decoded = DecodePicture(code, canvas);
  Canvas expected;
  expected.Pixels.fill(TransparentIndex);
  std::optional<std::uint64_t> beyond;
  for (const auto& [position, index] : plain.Drawn) {
    if (position >= CanvasPixels) {
      beyond = position;
      break;
    }
    expected.Pixels[position] = index;
  }
  Check(canvas.Pixels == expected.Pixels, "decoding draws the pixels on the canvas");
  Check(beyond ? decoded.PixelEnd > *beyond && decoded.End == decoded.PixelEnd : SameExtent(decoded, plain.Extent),
        "decoding walks the whole code or ends after the first pixel beyond the canvas");
  Canvas fromStored;
  DecodePicture(StoredCode{source, 0, code.size()}, fromStored);
  Check(fromStored.Pixels == expected.Pixels, "decoding a code where it stands draws the same pixels");
}

void CheckEncoding(const Canvas& canvas) {
  const PictureCode code = EncodePicture(canvas);
  Check(code.size() % 2 == 0 && code.size() <= MaxEncodedLength && code.back() == EndMarker,
        "a code is even, within its bound, and ends with an end marker");
  Canvas decoded;
  const PictureExtent extent = DecodePicture(code, decoded);
  Check(extent.End == std::uint64_t{canvas.Rows} * PictureWidth, "the code covers every position of the picture");
  for (std::size_t p = 0; p < std::size_t{canvas.Rows} * PictureWidth; ++p)
    Check(decoded.Pixels[p] == canvas.Pixels[p], "the code decodes back to the canvas");
  decoded.Rows = canvas.Rows;
  Check(EncodePicture(decoded) == code, "the decoded canvas encodes to the same code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint16_t split = static_cast<std::uint16_t>(input.Number(2));
  // A short input stands for a code longer than one piece too.
  const bool repeat = input.Byte() % 8 == 0;
  Bytes code = input.Rest();
  if (repeat && !code.empty()) {
    const Bytes once = code;
    while (code.size() < 3 * WalkPieceSize) code.insert(code.end(), once.begin(), once.end());
  }
  CheckWalks(code, code.empty() ? 0 : split % (code.size() + 1));

  // The same bytes as a canvas: its rows from the first byte, its pixels
  // from the code's bytes, a 255 standing for transparency.
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(1 + (code.empty() ? 0 : code[0] % MaxRows));
  canvas.Pixels.fill(TransparentIndex);
  for (std::size_t p = 0; p + 1 < code.size() && p < CanvasPixels; ++p)
    canvas.Pixels[p] = code[p + 1] == ReservedIndex ? TransparentIndex : code[p + 1];
  CheckEncoding(canvas);
  return 0;
}
