#include "frontend/PaletteOption.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/Failures.h"
#include "bitmap/PaletteFile.h"
#include "frontend/PaletteMessages.h"
#include "platform/Files.h"

namespace {

struct PaletteName {
  std::string File;
  // The palette number as the value gave it, empty for none.
  std::string K;
};

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number too large for 64 bits is as far past the last palette as any.
std::uint64_t NumberOf(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::numeric_limits<std::uint64_t>::max();
    value = 10 * value + digit;
  }
  return value;
}

// The file itself wins over a reading as FILE:K.
PaletteName FindPaletteFile(const std::string& value) {
  if (FileExists(value)) return {value, ""};
  const std::size_t colon = value.rfind(':');
  if (colon != std::string::npos && colon > 0 && IsDigits(std::string_view(value).substr(colon + 1))) {
    std::string file = value.substr(0, colon);
    if (FileExists(file)) return {std::move(file), value.substr(colon + 1)};
  }
  CheckNameFits(value);
  throw NumberedError{ErrorNumber::FileNotFound, value};
}

// The whole file; of a larger file than a palette can be, one byte more
// than that, which the reader refuses.
std::vector<std::uint8_t> PaletteBytes(const std::string& name) {
  FileHandle file = OpenForReading(name);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(FileSize(file), MaxPaletteFileSize + 1)));
  bytes.resize(ReadBytesUpTo(file, 0, bytes));
  CloseFile(file);
  return bytes;
}

}  // namespace

Palette ReadPaletteOption(const std::string& value) {
  const PaletteName name = FindPaletteFile(value);
  const std::optional<std::uint64_t> k = name.K.empty() ? std::nullopt : std::optional(NumberOf(name.K));
  const PaletteReading reading = ReadPaletteFile(PaletteBytes(name.File), k);
  if (reading.Refusal)
    throw NumberedError{ErrorNumber::PaletteRefused, PaletteRefusalMessage(*reading.Refusal, name.File, name.K)};
  return reading.Colours;
}
