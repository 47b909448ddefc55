#include "support/SpriteSets.h"

SpriteSet MakeSpriteSet(const std::vector<Bytes>& codes, int tabEntryBytes) {
  SpriteSet set;
  for (const Bytes& code : codes) {
    AppendLittle(set.Tab, set.Pck.size(), tabEntryBytes);
    set.Pck.insert(set.Pck.end(), code.begin(), code.end());
  }
  return set;
}

SpriteSet WriteSpriteSet(const std::string& basePath, const std::vector<Bytes>& codes, const SpriteSetFiles& files) {
  const SpriteSet set = MakeSpriteSet(codes, files.TabEntryBytes);
  WriteFileBytes(basePath + files.PckExtension, set.Pck);
  if (files.TabEntryBytes > 0) WriteFileBytes(basePath + files.TabExtension, set.Tab);
  return set;
}

Bytes PaddedPicture(std::size_t length, std::uint8_t colour) {
  Bytes code = SolidPicture(62, colour);
  const Bytes padding = Filler(length > code.size() ? length - code.size() : 0, colour);
  code.insert(code.end(), padding.begin(), padding.end());
  return code;
}

Bytes SkippingPicture(std::size_t length, std::uint8_t colour) {
  Bytes code = SolidPicture(62, colour);
  code.pop_back();
  while (code.size() + 1 < length) code.insert(code.end(), {254, 255});
  code.push_back(255);
  return code;
}

// Sized once: the leading row count 0, the pixels, one end marker. (Growing
// a one-byte vector by insert made GCC 12 at -O3 see a copy past its end.)
Bytes SolidPicture(int rows, std::uint8_t colour) {
  Bytes code(static_cast<std::size_t>(rows) * 32 + 2, colour);
  code.front() = 0;
  code.back() = 255;
  return code;
}
