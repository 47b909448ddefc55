#pragma once
// The zlib stream of the image data of the PNG files the program writes,
// made by the program itself with fixed Huffman codes alone: a sprite's rows
// are mostly runs of one index and rows like the one above, which matches
// catch without a code table of their own (zlib built one for every picture
// even where it wrote fixed codes: half of its work).
//
// The stream, for data of any length:
//   2 bytes  78 01: deflate, a window of 32 KB, no preset dictionary (the
//            pair, big-endian, a multiple of 31)
//   block    one block holding all of the data: its header bits 1 (the last
//            block), then 1, 0 (fixed codes); the data as literals and
//            matches; the end of the block (code 256, 7 zero bits). A
//            literal byte takes 8 bits (0 to 143) or 9 (144 to 255); a match
//            repeats 3 to 258 bytes from 1 to 32,768 bytes back: its length
//            7 or 8 bits and 0 to 5 more, its distance 5 bits and 0 to 13
//            more. Bits fill each byte from its lowest up, each code its
//            highest bit first, the extra bits their lowest first; the last
//            byte is filled out with zero bits.
//   4 bytes  the Adler-32 of the data, big-endian
//
// A match never takes more bits than its bytes would as literals of 9 bits,
// so no stream is longer than MostBytes says. Matches are found greedily:
// each position is looked up, by the hash of its 3 bytes, in a table of the
// last position that had it, and a match is taken where that one lies within
// the window and its bytes are the same for at least 3. The same data always
// gives the same stream, whatever came before it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One Deflater serves a whole run: its table is made once, and Compress
// allocates nothing.
class Deflater {
 public:
  Deflater();

  // The most bytes the stream of size bytes of data takes, reached when no
  // match is found and every byte is 144 or more. Throws std::length_error
  // where that is more than a size_t holds.
  static std::size_t MostBytes(std::size_t size);

  // Compresses data into out, which must hold at least MostBytes(data.size())
  // bytes (else std::logic_error), as one zlib stream; returns its length.
  std::size_t Compress(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

 private:
  // For each hash of 3 bytes, the stamp of the last position that had it: a
  // position's stamp is Next at the start of its call plus its place in the
  // data, and Next then moves past the call's data. So a stamp of an earlier
  // call, like 0 of one never written (Next starts at 1), lies before the
  // data of the call that finds it, and the table is never cleared. At 64
  // bits a stamp never wraps.
  std::vector<std::uint64_t> Latest;
  std::uint64_t Next;
};
