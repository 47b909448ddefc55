#include "support/SpriteSets.h"

SpriteSet MakeSpriteSet(const std::vector<Bytes>& codes, int tabEntryBytes) {
  SpriteSet set;
  for (const Bytes& code : codes) {
    const std::size_t offset = set.Pck.size();
    for (int i = 0; i < tabEntryBytes; ++i) set.Tab.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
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

// Sized once: no leading row count, the pixels, one end marker. (Growing a
// one-byte vector by insert made GCC 12 at -O3 see a copy past its end.)
Bytes SolidPicture(int rows, std::uint8_t colour) {
  Bytes code(static_cast<std::size_t>(rows) * 32 + 2, colour);
  code.front() = 0;
  code.back() = 255;
  return code;
}
