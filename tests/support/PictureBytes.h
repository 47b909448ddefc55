#pragma once
// A picture file's bytes read back as r reads a picture, for tests that
// judge no colours.
#include <string>

#include "base/ByteSource.h"
#include "bitmap/ImportPicture.h"
#include "support/Bytes.h"

inline Canvas ReadPictureBytes(const Bytes& file, const std::string& name, PictureFormat format,
                               const Palette& palette) {
  MemorySource source(file, name);
  PaletteCheck check(palette, palette);
  return ReadPicture(source, name, format, check);
}
