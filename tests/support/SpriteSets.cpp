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

Bytes SolidPicture(int rows, std::uint8_t colour) {
  Bytes code{0};
  code.insert(code.end(), static_cast<std::size_t>(rows) * 32, colour);
  code.push_back(255);
  return code;
}
