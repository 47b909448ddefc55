#include "browser/ShowPictures.h"

#include "platform/Failures.h"

void ShowPictures(const std::string&, const PictureIndex&, const GamePalette&, EmulatedPc&) {
  throw NoScreen{"the browser is not built yet"};
}
