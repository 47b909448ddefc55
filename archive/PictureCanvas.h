#pragma once
#include <cstdint>
#include <span>

#include "archive/PictureCode.h"
#include "base/Canvas.h"

// The picture of a code as the export writes it: decoded, with as many rows
// as the code covers. A code that covers nothing gives one transparent row,
// and a walk that runs on past MaxRows rows with nothing but transparency is
// cut there; a pixel beyond them cannot be shown, so the picture is damaged
// (error 10, naming number). DrawPictureCanvas draws it onto a canvas the
// caller keeps, for one picture after another.
void DrawPictureCanvas(const StoredCode& code, std::uint32_t number, Canvas& canvas);
Canvas PictureCanvas(const StoredCode& code, std::uint32_t number);
Canvas PictureCanvas(std::span<const std::uint8_t> code, std::uint32_t number);
