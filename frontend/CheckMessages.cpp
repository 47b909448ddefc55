/*
 * Builds the sentences that report how a TAB file and its PCK file agree, as plain text without a
 * line end. Nothing is printed or checked here: the counts and the fault come in finished, and the
 * functions only put them into words. Byte and Pictures give offsets and counts the same wording
 * in each line.
 */
#include "frontend/CheckMessages.h"

#include "base/Text.h"

namespace {

std::string Byte(std::uint64_t offset) { return "byte " + NumberText(static_cast<std::int64_t>(offset)); }

}  // namespace

// Only 1 takes the singular, so an empty set reads "0 pictures".
std::string Pictures(std::uint64_t count) {
  return NumberText(static_cast<std::int64_t>(count)) + (count == 1 ? " picture" : " pictures");
}

// The meaning of fault.Other depends on the kind: the start of another picture, the end of the PCK
// file, or the place where the code ends. A new kind needs its own case here. Picture 3 with Start
// 10 and Other 25, of the first kind, gives "Picture 3: starts at byte 10, before picture 2 at
// byte 25."
std::string FaultLine(const PictureFault& fault) {
  std::string why;
  switch (fault.Kind) {
    case PictureFaultKind::StartsBeforePrevious:
      why = "starts at " + Byte(fault.Start) + ", before picture " + NumberText(fault.Number - 1) + " at " +
            Byte(fault.Other);
      break;
    case PictureFaultKind::EndsPastFile:
      why = "ends at " + Byte(fault.End) + ", past the end of the PCK file at " + Byte(fault.Other);
      break;
    case PictureFaultKind::EndsBeforeStart:
      why = "ends at " + Byte(fault.End) + ", before it starts at " + Byte(fault.Start);
      break;
    case PictureFaultKind::StartsInsidePicture:
      why = "starts at " + Byte(fault.Start) + ", inside the picture that starts at " + Byte(fault.Other);
      break;
    case PictureFaultKind::StartsWithBlank:
      why = "starts at " + Byte(fault.Start) + " with a blank picture of one byte and runs on past it";
      break;
    case PictureFaultKind::CodeRunsPastEnd:
      why = "its code ends at " + Byte(fault.Other) + ", past its end at " + Byte(fault.End);
      break;
    case PictureFaultKind::RunsOverPicture:
      why = "runs on over the picture that starts at " + Byte(fault.Other);
      break;
  }
  return "Picture " + NumberText(fault.Number) + ": " + why + ".";
}

std::string DescribesLine(const SpriteFiles& files, std::uint64_t count) {
  return files.Tab + " lists " + Pictures(count) + " and describes " + files.Pck + ".";
}

std::string DoesNotDescribeLine(const SpriteFiles& files, std::uint64_t count, std::uint64_t walked) {
  return files.Tab + " lists " + Pictures(count) + " and does not describe " + files.Pck +
         ": a walk of its codes finds " + Pictures(walked) + ".";
}

std::string NoTabLine(const SpriteFiles& files, std::uint64_t walked) {
  return "There is no " + files.Tab + ": a walk of the codes of " + files.Pck + " finds " + Pictures(walked) + ".";
}
