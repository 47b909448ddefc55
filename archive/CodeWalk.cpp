#include "archive/CodeWalk.h"

#include <algorithm>
#include <array>
#include <span>

#include "archive/PictureCode.h"

namespace {

// What the next byte is to the walk; a piece may end anywhere.
enum class Expect : std::uint8_t { PictureStart, Code, SkipCount, Padding };

}  // namespace

void WalkCodes(ByteSource& pck, std::uint64_t pckSize, const std::function<void(const WalkedPicture&)>& onPicture) {
  Expect next = Expect::PictureStart;
  WalkedPicture picture;
  // The picture is done: the next byte starts another.
  const auto finish = [&](std::uint64_t end) {
    picture.End = end;
    onPicture(picture);
    next = Expect::PictureStart;
  };
  std::array<std::uint8_t, WalkPieceSize> buffer;
  for (std::uint64_t at = 0; at < pckSize;) {
    const std::span<std::uint8_t> piece(buffer.data(), std::min<std::uint64_t>(buffer.size(), pckSize - at));
    pck.ReadAt(at, piece);
    // Every turn takes at least one byte, but for the padding byte that is
    // not one, which hands it to the start of the next picture.
    for (std::size_t i = 0; i < piece.size();) {
      const std::uint8_t byte = piece[i];
      switch (next) {
        case Expect::PictureStart:
          picture = {at + i, 0, 0, false};
          ++i;
          if (byte == EndMarker) {
            picture.CodeEnd = at + i;
            finish(at + i);
          } else {
            next = Expect::Code;
          }
          break;
        case Expect::Code:
          if (byte < SkipMarker) {
            picture.Draws = true;
            i = NextMarker(piece, i + 1);
          } else if (byte == SkipMarker) {
            next = Expect::SkipCount;
            ++i;
          } else {
            ++i;
            picture.CodeEnd = at + i;
            if ((picture.CodeEnd - picture.Start) % 2 == 1)
              next = Expect::Padding;
            else
              finish(picture.CodeEnd);
          }
          break;
        case Expect::SkipCount:
          next = Expect::Code;
          ++i;
          break;
        case Expect::Padding:
          if (byte == EndMarker) {
            ++i;
            finish(at + i);
          } else {
            finish(picture.CodeEnd);
          }
          break;
      }
    }
    at += piece.size();
  }
  if (next == Expect::Padding) {
    finish(picture.CodeEnd);
  } else if (next != Expect::PictureStart) {
    picture.CodeEnd = pckSize;
    finish(pckSize);
  }
}

bool CodeDraws(ByteSource& pck, std::uint64_t start, std::uint64_t end) {
  bool draws = false;
  WalkPictureRuns(StoredCode{pck, start, end - start}, [&draws](std::uint64_t, std::span<const std::uint8_t>) {
    draws = true;
    return false;
  });
  return draws;
}
