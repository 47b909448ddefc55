// The PNG files of --png: what the export writes, chunk by chunk and as
// libpng reads it back; what the import makes of PNG files by the rules of
// their kind; and its refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>

#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "bitmap/PngFile.h"
#include "support/CaseName.h"
#include "support/PngBytes.h"

namespace {

// Given to the source and to DecodePng, and expected as the text of each refusal.
const std::string FileName = "PIC.png";

Canvas Decode(const Bytes& file, const Palette& palette = GameColours(Game::Xcom1)) {
  MemorySource source(file, FileName);
  PaletteCheck check(palette, palette);
  return ReadPicture(source, FileName, PictureFormat::Png, check);
}

// Three rows: every index from 0 up in the first two, then transparency with
// one index of the palette's repeated colours between.
Canvas Fixture() {
  Canvas canvas;
  canvas.Rows = 3;
  // The indexes go up by four, from 0 to 252, so 254 and 255 do not occur in these two rows.
  for (std::size_t p = 0; p < 64; ++p) canvas.Pixels[p] = static_cast<std::uint8_t>(p * 4);
  for (std::size_t p = 64; p < 96; ++p) canvas.Pixels[p] = TransparentIndex;
  // Column 6 of the third row. Index 111 has the same colour as index 30.
  canvas.Pixels[70] = 111;
  return canvas;
}

// Cut at the last row, and widened to int so that a failed comparison prints plain numbers.
std::vector<int> PixelsOf(const Canvas& canvas) {
  return std::vector<int>(canvas.Pixels.begin(), canvas.Pixels.begin() + 32 * canvas.Rows);
}

TEST(EncodePng, WritesAPaletteFileOfTheGameColoursWithIndex254Transparent) {
  const Canvas canvas = Fixture();
  const Bytes file = EncodePng(canvas, GameColours(Game::Xcom1));
  ASSERT_TRUE(std::equal(PngSignature.begin(), PngSignature.end(), file.begin()));
  const std::vector<PngChunk> chunks = PngChunks(file);
  std::vector<std::string> types;
  for (const PngChunk& chunk : chunks) {
    types.push_back(chunk.Type);
    EXPECT_TRUE(chunk.CrcRight) << chunk.Type;
  }
  ASSERT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[0].Data, (Bytes{0, 0, 0, 32, 0, 0, 0, 3, 8, 3, 0, 0, 0}));

  Bytes colours;
  for (const std::uint8_t value : Xcom1Palette) colours.push_back(static_cast<std::uint8_t>(4 * value));
  EXPECT_EQ(chunks[1].Data, colours);
  EXPECT_EQ(Bytes(chunks[1].Data.begin(), chunks[1].Data.begin() + 3), (Bytes{252, 252, 252}));
  Bytes alpha(255, 255);
  alpha[254] = 0;
  EXPECT_EQ(chunks[2].Data, alpha);
  EXPECT_TRUE(chunks[4].Data.empty());

  Bytes rows;
  for (int row = 0; row < 3; ++row) {
    rows.push_back(0);
    rows.insert(rows.end(), canvas.Pixels.begin() + 32 * row, canvas.Pixels.begin() + 32 * (row + 1));
  }
  EXPECT_EQ(InflatedImageData(chunks), rows);
  // The same picture, the same bytes; the other game's colours in their PLTE.
  EXPECT_EQ(EncodePng(canvas, GameColours(Game::Xcom1)), file);
  const std::vector<PngChunk> second = PngChunks(EncodePng(canvas, GameColours(Game::Xcom2)));
  ASSERT_EQ(second.size(), chunks.size());
  EXPECT_NE(second[1].Data, chunks[1].Data);
  EXPECT_EQ(second[3].Data, chunks[3].Data);
}

// libpng's own reading, into red, green, blue and alpha.
TEST(EncodePng, LibpngReadsTheGameColoursAndTransparency) {
  const Canvas canvas = Fixture();
  const Bytes file = EncodePng(canvas, GameColours(Game::Xcom2));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0) << image.message;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_EQ(image.width, 32u);
  ASSERT_EQ(image.height, 3u);
  Bytes pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
  for (std::size_t p = 0; p < 96; ++p) {
    const std::size_t g = canvas.Pixels[p];
    const Bytes expected = {static_cast<std::uint8_t>(4 * Xcom2Palette[3 * g]),
                            static_cast<std::uint8_t>(4 * Xcom2Palette[3 * g + 1]),
                            static_cast<std::uint8_t>(4 * Xcom2Palette[3 * g + 2]),
                            static_cast<std::uint8_t>(g == TransparentIndex ? 0 : 255)};
    const Bytes got(pixels.begin() + static_cast<long>(4 * p), pixels.begin() + static_cast<long>(4 * p + 4));
    if (expected[3] == 0)
      EXPECT_EQ(got[3], 0) << "position " << p;
    else
      EXPECT_EQ(got, expected) << "position " << p;
  }
}

// What libpng's own reading gives of a palette file, with no conversion:
// its size, kind and the indexes, rows top first.
struct LibpngPicture {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  int Interlace = 0;
  Bytes Indexes;
};

struct MemoryReader {
  const Bytes* File;
  std::size_t At = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto& reader = *static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader.File->size() - reader.At) png_error(png, "past the end");
  std::copy_n(reader.File->begin() + static_cast<std::ptrdiff_t>(reader.At), length, data);
  reader.At += length;
}

// False when libpng gives up on the file. Nothing but libpng's objects lives
// here beside the setjmp.
bool ReadWithLibpng(const Bytes& file, LibpngPicture& picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&file};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_get_IHDR(png, info, &picture.Width, &picture.Height, &picture.BitDepth, &picture.ColourType, &picture.Interlace,
               nullptr, nullptr);
  if (picture.Width != 32 || picture.Height > 62 || png_get_rowbytes(png, info) != 32) png_error(png, "not 32 bytes wide");
  picture.Indexes.resize(32 * picture.Height);
  png_bytep rows[62];
  for (png_uint_32 r = 0; r < picture.Height; ++r) rows[r] = picture.Indexes.data() + 32 * r;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// An export writes every picture through one PngFileBytes and its one
// compression stream: for every height from 1 to 62, tall and short in
// turn, libpng reads the file as a palette picture of exactly the canvas's
// indexes, its chunks are the five the layout lists with their CRCs right,
// and a fresh writer gives the same bytes.
TEST(EncodePng, OneWriterForPicturesOfEveryHeightReadsBackInLibpng) {
  PngFileBytes writer = MakePngFileBytes(GameColours(Game::Xcom1));
  for (int k = 0; k < MaxRows; ++k) {
    const int rows = k % 2 == 0 ? MaxRows - k / 2 : 1 + k / 2;
    Canvas canvas;
    canvas.Rows = static_cast<std::uint8_t>(rows);
    // Transparent runs and rows like the one above, as sprites have, and
    // every index somewhere.
    for (std::size_t p = 0; p < 32u * static_cast<std::size_t>(rows); ++p)
      canvas.Pixels[p] = p % 32 < 6 || p % 32 > 25 ? TransparentIndex : static_cast<std::uint8_t>((p / 64 * 13 + p % 7 + k) % 255);
    const std::span<const std::uint8_t> bytes = EncodePng(canvas, writer);
    const Bytes file(bytes.begin(), bytes.end());
    ASSERT_EQ(file, EncodePng(canvas, GameColours(Game::Xcom1))) << rows << " rows";

    std::vector<std::string> types;
    for (const PngChunk& chunk : PngChunks(file)) {
      types.push_back(chunk.Type);
      EXPECT_TRUE(chunk.CrcRight) << chunk.Type << ", " << rows << " rows";
    }
    ASSERT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})) << rows << " rows";

    LibpngPicture picture;
    ASSERT_TRUE(ReadWithLibpng(file, picture)) << rows << " rows";
    EXPECT_EQ(picture.Height, static_cast<png_uint_32>(rows));
    EXPECT_EQ(picture.BitDepth, 8);
    EXPECT_EQ(picture.ColourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(picture.Interlace, PNG_INTERLACE_NONE);
    ASSERT_EQ(picture.Indexes, Bytes(canvas.Pixels.begin(), canvas.Pixels.begin() + 32 * rows)) << rows << " rows";
  }
}

// Every index a canvas can hold, the repeated colours among them, comes
// back as it was, with either palette.
TEST(DecodePng, AnExportReadsBackWithEveryIndex) {
  Canvas canvas;
  canvas.Rows = MaxRows;
  for (std::size_t p = 0; p < 32 * MaxRows; ++p) canvas.Pixels[p] = static_cast<std::uint8_t>((p * 7) % 255);
  for (const Palette* palette : {&GameColours(Game::Xcom1), &GameColours(Game::Xcom2)}) {
    const Canvas back = Decode(EncodePng(canvas, *palette), *palette);
    EXPECT_EQ(back.Rows, MaxRows);
    EXPECT_EQ(PixelsOf(back), PixelsOf(canvas));
  }
  Canvas one;
  one.Rows = 1;
  one.Pixels.fill(7);
  const Canvas back = Decode(EncodePng(one, GameColours(Game::Xcom1)));
  EXPECT_EQ(back.Rows, 1);
  EXPECT_EQ(back.Pixels[31], 7);
  EXPECT_EQ(back.Pixels[32], 0) << "the positions after the picture hold 0";
}

Bytes Rgb(std::size_t g, const Palette& palette = GameColours(Game::Xcom1)) {
  return {palette[g].Red, palette[g].Green, palette[g].Blue};
}

// A file of one row of 32 pixels of the given kind, its samples as given.
Bytes OneRowFile(int bitDepth, int colourType, const Bytes& row, std::vector<PngChunk> before = {}) {
  // IHDR has to be first and IEND last. The extra chunks go in ahead of IDAT, where the PNG
  // standard wants PLTE and tRNS.
  std::vector<PngChunk> chunks = {{"IHDR", IhdrData(32, 1, bitDepth, colourType)}};
  chunks.insert(chunks.end(), before.begin(), before.end());
  chunks.push_back({"IDAT", IdatData({row})});
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

Bytes Repeated(const Bytes& pixel, std::size_t times) {
  Bytes row;
  for (std::size_t i = 0; i < times; ++i) row.insert(row.end(), pixel.begin(), pixel.end());
  return row;
}

TEST(DecodePng, SixteenBitSamplesCountRoundedToEightBits) {
  // Index 250's colour as 16-bit samples, each 128 above the exact value
  // (rounds back) in the first half of the row, 129 above (rounds up, a
  // colour the palette lacks) in the second.
  const Bytes colour = Rgb(250);
  Bytes near;
  Bytes far;
  for (const std::uint8_t value : colour) {
    // An 8-bit value v is v * 257 in 16 bits. For v = 100 that is 25700: 128 more is about 100.498
    // and rounds to 100, 129 more is about 100.502 and rounds to 101. The game's colours are
    // multiples of 4, so 101 is in none of them and the second half of the row becomes index 0.
    const std::uint32_t exact = value * 257u;
    // PNG stores 16-bit samples high byte first; the second cast keeps the low byte.
    near.insert(near.end(), {static_cast<std::uint8_t>((exact + 128) >> 8), static_cast<std::uint8_t>(exact + 128)});
    far.insert(far.end(), {static_cast<std::uint8_t>((exact + 129) >> 8), static_cast<std::uint8_t>(exact + 129)});
  }
  Bytes row = Repeated(near, 16);
  const Bytes second = Repeated(far, 16);
  row.insert(row.end(), second.begin(), second.end());
  const Canvas canvas = Decode(OneRowFile(16, PNG_COLOR_TYPE_RGB, row));
  EXPECT_EQ(canvas.Pixels[0], 250);
  EXPECT_EQ(canvas.Pixels[15], 250);
  EXPECT_EQ(canvas.Pixels[16], 0);
}

TEST(DecodePng, NoColourChunkChangesTheSamples) {
  // Gamma 1.0 against the usual 1/2.2, a colour profile name, chromaticities
  // and an unknown ancillary chunk: the colour of index 250 stays that.
  Bytes gamma(4);
  // gAMA holds the gamma times 100000.
  PutBigEndian(gamma, 0, 100000);
  // Says that only two bits of each sample are significant. A reader that cut the samples down to
  // these would lose the exact colour, and with it the match.
  Bytes bits = {2, 2, 2};
  const Bytes file = OneRowFile(8, PNG_COLOR_TYPE_RGB, Repeated(Rgb(250), 32),
                                {{"gAMA", gamma}, {"sBIT", bits}, {"sRGB", {0}}, {"abCd", {1, 2, 3}}});
  const Canvas canvas = Decode(file);
  EXPECT_EQ(PixelsOf(canvas), std::vector<int>(32, 250));
}

TEST(DecodePng, AlphaZeroAloneIsTransparent) {
  Bytes row;
  // Four groups of eight pixels share one colour, so only the alpha can make them differ. Alpha 1
  // already counts as opaque.
  for (const std::uint8_t alpha : {0, 1, 128, 255}) {
    Bytes pixel = Rgb(250);
    pixel.push_back(alpha);
    const Bytes part = Repeated(pixel, 8);
    row.insert(row.end(), part.begin(), part.end());
  }
  const Canvas canvas = Decode(OneRowFile(8, PNG_COLOR_TYPE_RGB_ALPHA, row));
  EXPECT_EQ(canvas.Pixels[0], TransparentIndex);
  EXPECT_EQ(canvas.Pixels[8], 250);
  EXPECT_EQ(canvas.Pixels[16], 250);
  EXPECT_EQ(canvas.Pixels[24], 250);
}

// A palette file: its indexes as they stand while the PLTE has the game's
// colour at each one used, else its colours matched as a BMP file's are;
// either way an index of alpha 0 is transparent, as GIMP writes one.
TEST(DecodePng, PaletteFilesKeepTheirIndexesOrHaveTheirColoursMatched) {
  Bytes plte;
  for (std::size_t g = 0; g < 256; ++g) {
    const Bytes colour = Rgb(g);
    plte.insert(plte.end(), colour.begin(), colour.end());
  }
  // Holds two pairs of indexes with the same colour (30 and 111, 31 and 46), index 250, the values
  // 254 and 255, and a long stretch of 3, the index whose alpha or colour is changed below.
  const Bytes row = {30, 111, 31, 46, 250, 254, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                     3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 255};
  const Bytes opaque(256, 255);
  // A tRNS chunk may be shorter than the palette: here index 3 is clear, and the indexes after it
  // count as opaque.
  Bytes indexThreeClear(4, 255);
  indexThreeClear[3] = 0;
  {
    const Canvas kept = Decode(OneRowFile(8, PNG_COLOR_TYPE_PALETTE, row, {{"PLTE", plte}, {"tRNS", indexThreeClear}}));
    // 30 and 31 stay, although 111 and 46 have the same colours. The last pixel changes from 255
    // to 254 even without a tRNS chunk: 255 ends a picture code and could not be stored as a
    // pixel.
    std::vector<int> expected = {30, 111, 31, 46, 250, 254, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 254};
    EXPECT_EQ(PixelsOf(Decode(OneRowFile(8, PNG_COLOR_TYPE_PALETTE, row, {{"PLTE", plte}}))), expected);
    std::replace(expected.begin(), expected.end(), 3, 254);
    EXPECT_EQ(PixelsOf(kept), expected);
  }
  // Index 3 given another game index's colour, one that stands once.
  Bytes moved = plte;
  const Bytes colour = Rgb(249);
  // Entry 3 starts at byte 3 * 3 = 9.
  std::copy(colour.begin(), colour.end(), moved.begin() + 9);
  {
    const Canvas matched = Decode(OneRowFile(8, PNG_COLOR_TYPE_PALETTE, row, {{"PLTE", moved}, {"tRNS", opaque}}));
    // Only index 3 gets a new number, 249, the place of its new colour. 30 and 31 still have the
    // game's colour at their own places and are kept, and 254 stays transparent although this tRNS
    // gives it alpha 255.
    const std::vector<int> expected = {30, 111, 31, 46, 250, 254, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249,
                                       249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 249, 254};
    EXPECT_EQ(PixelsOf(matched), expected);
    // Alpha 0 outranks the colour: index 3 would match 249 but comes out transparent, while 250 is
    // untouched.
    const Canvas clear = Decode(OneRowFile(8, PNG_COLOR_TYPE_PALETTE, row, {{"PLTE", moved}, {"tRNS", indexThreeClear}}));
    EXPECT_EQ(clear.Pixels[6], TransparentIndex);
    EXPECT_EQ(clear.Pixels[4], 250);
  }
  // A short palette whose entries stand elsewhere in the game's: the
  // repeated colours take the highest index of their colour.
  Bytes shortPalette;
  // File index 0 gets the colour of 30 and is read as 111, the highest index with that colour;
  // file index 1 gets that of 31 and is read as 46. 250 and 7 come back as themselves.
  for (const std::size_t g : {30, 31, 250, 7}) {
    const Bytes c = Rgb(g);
    shortPalette.insert(shortPalette.end(), c.begin(), c.end());
  }
  Bytes shortRow(32, 3);
  shortRow[0] = 0;
  shortRow[1] = 1;
  shortRow[2] = 2;
  const Canvas remapped = Decode(OneRowFile(8, PNG_COLOR_TYPE_PALETTE, shortRow, {{"PLTE", shortPalette}}));
  EXPECT_EQ(remapped.Pixels[0], 111);
  EXPECT_EQ(remapped.Pixels[1], 46);
  EXPECT_EQ(remapped.Pixels[2], 250);
  EXPECT_EQ(remapped.Pixels[3], 7);
}

TEST(DecodePng, AColourThePaletteLacksBecomesIndexZero) {
  // 255 is not a multiple of 4, so no palette entry can equal this white. The closest colour, 252,
  // is not taken in its place.
  const Canvas canvas = Decode(OneRowFile(8, PNG_COLOR_TYPE_RGB, Repeated({255, 255, 255}, 32)));
  EXPECT_EQ(PixelsOf(canvas), std::vector<int>(32, 0));
}

struct RefusalCase {
  std::string Name;
  // A function, so that the bytes are built when the test runs and not while the list of cases is
  // set up.
  std::function<Bytes()> File;
  ErrorNumber Number;
  // Separates refusals that share an error number: NoBmpFile comes with Png when the signature is
  // not there, and with DamagedPng when it is but the rest is cut or broken.
  RefusedFile Refused;
};
// GoogleTest finds this through the namespace of the type. Without it a failure would show the raw
// bytes of the struct and not the name of the case.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

Bytes Exported() { return EncodePng(Fixture(), GameColours(Game::Xcom1)); }

class DecodePngRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DecodePngRefusalTest, GivesItsNumberedErrorNamingTheFile) {
  const RefusalCase& c = GetParam();
  try {
    Decode(c.File());
    ADD_FAILURE() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, c.Number);
    EXPECT_EQ(error.File, c.Refused);
    EXPECT_EQ(error.Text, FileName);
  }
}

// The positions follow from the PNG layout. Byte 29 is the first of the header's CRC: 8 signature
// bytes, 4 length, 4 type and 13 data come before it. IEND takes the last 12 bytes and the CRC of
// IDAT the 4 before, so size - 20 is inside the image data, and a cut of 30 takes 14 bytes of it.
// Twenty bytes end after the width. When both sizes are wrong, as in HugeWidth, the width is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePngRefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", [] { return Bytes{}; }, ErrorNumber::NoBmpFile, RefusedFile::Png},
        RefusalCase{"ABmpFile", [] { Bytes b(2000, 0); b[0] = 'B'; b[1] = 'M'; return b; }, ErrorNumber::NoBmpFile,
                    RefusedFile::Png},
        RefusalCase{"SignatureCut", [] { return Bytes(PngSignature.begin(), PngSignature.begin() + 5); },
                    ErrorNumber::NoBmpFile, RefusedFile::Png},
        RefusalCase{"DamagedImageData", [] { Bytes b = Exported(); b[b.size() - 20] ^= 0x40; return b; },
                    ErrorNumber::NoBmpFile, RefusedFile::DamagedPng},
        RefusalCase{"DamagedHeaderCrc", [] { Bytes b = Exported(); b[29] ^= 1; return b; }, ErrorNumber::NoBmpFile,
                    RefusedFile::DamagedPng},
        RefusalCase{"CutInTheImageData", [] { const Bytes b = Exported(); return Bytes(b.begin(), b.end() - 30); },
                    ErrorNumber::NoBmpFile, RefusedFile::DamagedPng},
        RefusalCase{"WithoutItsEnd", [] { const Bytes b = Exported(); return Bytes(b.begin(), b.end() - 12); },
                    ErrorNumber::NoBmpFile, RefusedFile::DamagedPng},
        RefusalCase{"CutInTheHeader", [] { const Bytes b = Exported(); return Bytes(b.begin(), b.begin() + 20); }, ErrorNumber::NoBmpFile,
                    RefusedFile::DamagedPng},
        RefusalCase{"Narrow", [] { return WithSize(Exported(), 16, 3); }, ErrorNumber::BmpWidthNot32, RefusedFile::Png},
        RefusalCase{"Wide", [] { return WithSize(Exported(), 33, 3); }, ErrorNumber::BmpWidthNot32, RefusedFile::Png},
        RefusalCase{"NoRows", [] { return WithSize(Exported(), 32, 0); }, ErrorNumber::BmpHeightNot1To62, RefusedFile::Png},
        RefusalCase{"TooTall", [] { return WithSize(Exported(), 32, 63); }, ErrorNumber::BmpHeightNot1To62, RefusedFile::Png},
        RefusalCase{"HugeWidth", [] { return WithSize(Exported(), 0x7FFFFFFFu, 0x7FFFFFFFu); }, ErrorNumber::BmpWidthNot32,
                    RefusedFile::Png},
        RefusalCase{"HugeHeight", [] { return WithSize(Exported(), 32, 0xFFFFFFFFu); }, ErrorNumber::BmpHeightNot1To62,
                    RefusedFile::Png},
        RefusalCase{"HugeTextChunk", [] { return WithHugeChunk(Exported(), "tEXt"); }, ErrorNumber::NoBmpFile,
                    RefusedFile::DamagedPng},
        RefusalCase{"HugeImageDataChunk", [] { return WithHugeChunk(Exported(), "IDAT"); }, ErrorNumber::NoBmpFile,
                    RefusedFile::DamagedPng}),
    CaseName());

// A sheet's image of any size: its IHDR says so, its palette and tRNS are
// those of a single picture's file, and it reads back as it was.
TEST(EncodePng, AnImageOfAnyWidthReadsBack) {
  const ImageRule anySize{1, 1u << 20, 1, 1u << 20, 1u << 20, 1u << 24,
                          [](SizeFault) { return NumberedError{ErrorNumber::BmpWidthNot32, ""}; }};
  for (const std::uint32_t width : {5u, 256u, 4096u})
    for (const std::uint32_t height : {1u, 70u}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      Image image = BlankImage(width, height, TransparentIndex);
      for (std::size_t p = 0; p < image.Pixels.size(); p += 3) image.Pixels[p] = static_cast<std::uint8_t>(p / 3 % 254);
      const Bytes file = EncodePng(image, GameColours(Game::Xcom1));
      const std::vector<PngChunk> chunks = PngChunks(file);
      ASSERT_EQ(chunks.size(), 5u);
      EXPECT_EQ(chunks[0].Data, IhdrData(width, height, 8, 3));
      const std::vector<PngChunk> single = PngChunks(EncodePng(Fixture(), GameColours(Game::Xcom1)));
      EXPECT_EQ(chunks[1].Data, single[1].Data);
      EXPECT_EQ(chunks[2].Data, single[2].Data);
      PaletteCheck check(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
      MemorySource source(file, "S.png");
      const Image back = DecodePng(source, "S.png", check, anySize);
      EXPECT_EQ(back.Width, width);
      EXPECT_EQ(back.Height, height);
      EXPECT_EQ(back.Pixels, image.Pixels);
      EXPECT_EQ(check.Lacking(), 0u);
    }
}

}  // namespace
