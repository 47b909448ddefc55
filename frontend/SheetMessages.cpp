/*
 * Composes the errors and the closing line of the sheet commands. The refusals are returned, not
 * thrown, so the caller decides where the run stops; all of them pass through SheetError, which
 * marks them as concerning a sheet. Limits are put into the texts from the constants that the
 * checks use, so the two cannot drift apart.
 */
#include "frontend/SheetMessages.h"

#include "base/Canvas.h"
#include "base/Text.h"
#include "bitmap/SpriteSheet.h"
#include "frontend/CheckMessages.h"

namespace {

NumberedError SheetError(ErrorNumber number, std::string message) {
  return NumberedError{number, std::move(message), RefusedFile::Sheet};
}

// NumberText is given a signed value, so a number of 2^63 or more would turn negative; the counts
// and limits used here stay far below that.
std::string Number(std::uint64_t value) { return NumberText(static_cast<std::int64_t>(value)); }

}  // namespace

NumberedError SheetColumnsRefusal() {
  return SheetError(ErrorNumber::BmpWidthNot32, "Sheet-Width should be 1 to " + Number(MostSheetColumns) + " cells");
}

NumberedError CellHeightRefusal() {
  return SheetError(ErrorNumber::BmpHeightNot1To62, "Cell-Height should be 1 to " + Number(MaxRows) + " pixels");
}

NumberedError SheetWidthRefusal(std::string_view name) {
  return SheetError(ErrorNumber::BmpWidthNot32,
                    JoinText("Sheet-Width of ", name, " should be a multiple of " + Number(PictureWidth) + " pixels"));
}

NumberedError SheetHeightRefusal(std::string_view name, std::uint32_t cellHeight) {
  return SheetError(ErrorNumber::BmpHeightNot1To62,
                    JoinText("Sheet-Height of ", name, " should be a multiple of " + Number(cellHeight) + " pixels"));
}

// A sheet with too many pixels shares the error number of a wrong height; only the message tells
// the two apart.
NumberedError SheetPixelsRefusal(std::string_view name) {
  return SheetError(ErrorNumber::BmpHeightNot1To62,
                    JoinText("Sheet ", name, " should hold at most " + Number(MostSheetPixels) + " pixels"));
}

NumberedError TallPictureRefusal(std::uint32_t number, std::uint32_t rows, std::uint32_t cellHeight) {
  return SheetError(ErrorNumber::BmpHeightNot1To62, "Picture " + Number(number) + " is " + Number(rows) +
                                                        " pixels high: the cells are " + Number(cellHeight) +
                                                        " pixels high");
}

std::string SheetChangesLine(std::string_view sheetName, std::string_view pckName, std::uint64_t replaced,
                             std::uint64_t appended) {
  // Both counts at zero must be tested first, or the next line would report 0 replaced pictures.
  if (replaced == 0 && appended == 0) return JoinText(sheetName, " matches ", JoinText(pckName, ". Nothing changed."));
  if (appended == 0) return "Replaced " + Pictures(replaced) + ".";
  if (replaced == 0) return "Appended " + Pictures(appended) + ".";
  // The second count goes through Number instead of Pictures, so the noun is not repeated: 2 and 1
  // give "Replaced 2 pictures and appended 1."
  return "Replaced " + Pictures(replaced) + " and appended " + Number(appended) + ".";
}
