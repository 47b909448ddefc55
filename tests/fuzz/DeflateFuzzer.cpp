// Any data compressed by the program's own deflate, in one piece or in
// several through one Deflater, as an export compresses its pictures: each
// stream fits the room MostBytes gives it and no more; zlib's inflate, its
// output taken through its window, gives the piece back whole; and a fresh
// Deflater gives the piece the same stream. A flag of the input puts a run
// of zeros of a length the input gives into the middle of every piece, so
// that short inputs reach the window's end and past it.
#include <cstdint>

#include "bitmap/Deflate.h"
#include "fuzz/Check.h"
#include "fuzz/FuzzInput.h"
#include "support/PngBytes.h"

namespace {

Bytes StreamOf(Deflater& deflater, const Bytes& piece) {
  Bytes stream(Deflater::MostBytes(piece.size()));
  const std::size_t length = deflater.Compress(piece, stream);
  Check(length <= stream.size(), "a stream is no longer than MostBytes");
  stream.resize(length);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input({data, size});
  const std::uint8_t flags = input.Byte();
  const std::size_t gap = (flags & 4) != 0 ? input.Number(2) : 0;
  std::vector<Bytes> pieces;
  for (int before = 0; before < flags % 4; ++before) pieces.push_back(input.Block());
  pieces.push_back(input.Rest());

  Deflater run;
  for (Bytes& piece : pieces) {
    piece.insert(piece.begin() + static_cast<std::ptrdiff_t>(piece.size() / 2), gap, 0);
    const Bytes stream = StreamOf(run, piece);
    const std::optional<Bytes> back = Inflated(stream);
    Check(back.has_value(), "zlib inflates the stream whole");
    Check(*back == piece, "zlib inflates the bytes compressed");
    Deflater fresh;
    Check(StreamOf(fresh, piece) == stream, "what came before leaves a stream as it is");
  }
  return 0;
}
