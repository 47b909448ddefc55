#pragma once
// The words of the sprite sheets: the refusals of a sheet or of the options
// that shape one, and the line that says what a sheet put back changed.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Failures.h"

// Error 8 for a --sheet value that is no number of columns from 1 to
// MostSheetColumns: "Sheet-Width should be 1 to 524288 cells".
NumberedError SheetColumnsRefusal();
// Error 9 for a --cell-height value that is no height from 1 to 62:
// "Cell-Height should be 1 to 62 pixels".
NumberedError CellHeightRefusal();

// The refusals of the sheet file name, read with cells cellHeight rows high:
// error 8 "Sheet-Width of NAME should be a multiple of 32 pixels"; error 9
// "Sheet-Height of NAME should be a multiple of H pixels", or, for a sheet
// of more pixels than a sheet holds (also one that x would write),
// "Sheet NAME should hold at most 16777216 pixels".
NumberedError SheetWidthRefusal(std::string_view name);
NumberedError SheetHeightRefusal(std::string_view name, std::uint32_t cellHeight);
NumberedError SheetPixelsRefusal(std::string_view name);

// Error 9 for a picture taller than the cells: "Picture N is R pixels high:
// the cells are H pixels high".
NumberedError TallPictureRefusal(std::uint32_t number, std::uint32_t rows, std::uint32_t cellHeight);

// What a sheet put back did, after its "Done.": "NAME matches NAME.pck.
// Nothing changed.", "Replaced N pictures.", "Appended M pictures." or
// "Replaced N pictures and appended M." (one picture: "1 picture").
std::string SheetChangesLine(std::string_view sheetName, std::string_view pckName, std::uint64_t replaced,
                             std::uint64_t appended);
