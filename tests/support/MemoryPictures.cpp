/*
 * Makes a reader that looks up a picture's range in the index, checks it, and passes draw a source
 * over the PCK bytes in memory.
 */
#include "support/MemoryPictures.h"

#include "base/Failures.h"

PictureReader MemoryPictureReader(const Bytes& pck, const PictureIndex& index, const std::string& name) {
  return [&pck, &index, name](std::uint32_t number, const std::function<void(const StoredCode&)>& draw) {
    const std::uint64_t start = index.Offsets.at(number);
    const std::uint64_t end = index.Offsets.at(number + 1);
    // Checked before the subtraction below, which would wrap if end came before start. An empty
    // range passes.
    if (end < start || end > pck.size()) throw ShortRead(name);
    MemorySource source(pck, name);
    draw(StoredCode{source, start, end - start});
  };
}
