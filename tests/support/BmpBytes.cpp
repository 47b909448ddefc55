#include "support/BmpBytes.h"

namespace {

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes MakeBmp(const GamePalette& palette, const std::vector<Bytes>& rowsTopFirst) {
  const auto rows = static_cast<std::uint32_t>(rowsTopFirst.size());
  Bytes file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put(file, 2, 1078 + 32 * rows, 4);
  Put(file, 10, 1078, 4);
  Put(file, 14, 40, 4);
  Put(file, 18, 32, 4);
  Put(file, 22, rows, 4);
  Put(file, 26, 1, 2);
  Put(file, 28, 8, 2);
  for (std::size_t entry = 0; entry < 256; ++entry) {
    file.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry + 2]));
    file.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry + 1]));
    file.push_back(static_cast<std::uint8_t>(4 * palette[3 * entry]));
    file.push_back(0);
  }
  for (auto row = rowsTopFirst.rbegin(); row != rowsTopFirst.rend(); ++row) file.insert(file.end(), row->begin(), row->end());
  return file;
}

Bytes SolidPictureBmp(const GamePalette& palette, int rows, std::uint8_t colour) {
  return MakeBmp(palette, std::vector<Bytes>(static_cast<std::size_t>(rows), Bytes(32, colour)));
}
