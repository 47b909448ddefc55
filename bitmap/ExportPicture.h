#pragma once
#include <optional>
#include <string>

#include "base/Canvas.h"
#include "base/Image.h"
#include "base/Palette.h"
#include "bitmap/BmpFile.h"
#include "bitmap/PictureFormat.h"
#include "bitmap/PngFile.h"

// What an export writes its files with, made once for all its pictures: the
// bytes of its files with the palette in place (PNG files, when Png holds
// them, with the one compression stream of the run; else BMP files), and the
// canvas each picture is drawn onto before it is written.
struct ExportWriter {
  BmpFileBytes Bmp;
  std::optional<PngFileBytes> Png;
  Canvas Picture;
};

ExportWriter MakeExportWriter(PictureFormat format, const Palette& palette);

// Writes the canvas (top row first) to the file fileName in the writer's
// format (EncodeBmp or EncodePng), creating or emptying it, in one write.
void ExportPicture(const Canvas& canvas, ExportWriter& writer, const std::string& fileName);

// Writes the image (a sheet, say) to the file fileName in format with the
// colours of palette, creating or emptying it, in one write.
void ExportImage(const Image& image, PictureFormat format, const Palette& palette, const std::string& fileName);
