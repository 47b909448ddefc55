/*
 * Opens a picture file, decodes it as BMP or PNG under a size rule and returns it as an image or,
 * for a single picture, as a canvas. Both import functions go through WithFile, which owns the
 * open file, and both end in DecodeImage, so they differ only in the rule and in the copy to a
 * canvas.
 */
#include "bitmap/ImportPicture.h"

#include <algorithm>

#include "base/Failures.h"
#include "bitmap/BmpFile.h"
#include "bitmap/PngFile.h"
#include "platform/Files.h"

namespace {

// Without a limit of its own a PNG file of 16 MiB is as large as any real
// one gets: a larger one is damaged.
constexpr std::uint64_t MostPicturePngBytes = std::uint64_t{16} << 20;

Image DecodeImage(ByteSource& source, const std::string& fileName, PictureFormat format, PaletteCheck& check,
                  const ImageRule& rule) {
  return format == PictureFormat::Png ? DecodePng(source, fileName, check, rule)
                                      : DecodeBmp(source, fileName, check, rule);
}

template <typename Read>
auto WithFile(const std::string& fileName, Read&& read) {
  if (!FileExists(fileName)) {
    // Runs before the error below, so whatever it throws takes the place of error 1.
    CheckNameFits(fileName);
    throw NumberedError{ErrorNumber::FileNotFound, fileName};
  }
  FileHandle picture = OpenForReading(fileName);
  FileSource source(picture);
  // The result is returned by value after the file is closed, so it must not refer to source.
  auto result = read(source);
  CloseFile(picture);
  return result;
}

}  // namespace

ImageRule PictureRule(const std::string& fileName, PictureFormat format) {
  const RefusedFile file = format == PictureFormat::Png ? RefusedFile::Png : RefusedFile::Bmp;
  // Step and largest width are both 32, so 16 and 64 are refused alike. The pixel limit, 32 * 62 =
  // 1984, is already met by any size that passes the other two. The lambda copies the name because
  // the rule outlives this call.
  return ImageRule{PictureWidth, PictureWidth, 1, MaxRows, std::uint64_t{PictureWidth} * MaxRows, MostPicturePngBytes,
                   [fileName, file](SizeFault fault) {
                     return NumberedError{fault == SizeFault::Width ? ErrorNumber::BmpWidthNot32
                                                                    : ErrorNumber::BmpHeightNot1To62,
                                          fileName, file};
                   }};
}

Canvas ReadPicture(ByteSource& source, const std::string& fileName, PictureFormat format, PaletteCheck& check) {
  const Image image = DecodeImage(source, fileName, format, check, PictureRule(fileName, format));
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(image.Height);
  // The copy has no bound of its own: it relies on PictureRule having limited the image to MaxRows
  // rows.
  std::copy(image.Pixels.begin(), image.Pixels.end(), canvas.Pixels.begin());
  return canvas;
}

Image ImportImage(const std::string& fileName, PictureFormat format, PaletteCheck& check, const ImageRule& rule) {
  return WithFile(fileName, [&](ByteSource& source) { return DecodeImage(source, fileName, format, check, rule); });
}

Canvas ImportPicture(const std::string& fileName, PictureFormat format, PaletteCheck& check) {
  return WithFile(fileName, [&](ByteSource& source) { return ReadPicture(source, fileName, format, check); });
}
