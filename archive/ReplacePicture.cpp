/*
 * Turns one canvas into a plan of a single change; no file is written.
 */
#include "archive/ReplacePicture.h"

#include <span>

#include "archive/PictureCode.h"
#include "base/Failures.h"
#include "base/Text.h"

WriteBackPlan ReplacePicture(OpenedSet& set, std::uint32_t number, const Canvas& canvas) {
  // PlanPictures would throw std::invalid_argument for 0 instead.
  if (number == 0) throw NumberedError{ErrorNumber::NumberNotFound, NumberText(number)};
  const PictureChange change{number, EncodePicture(canvas)};
  return PlanPictures(set, std::span(&change, 1));
}
