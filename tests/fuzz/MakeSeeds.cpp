// Writes the first inputs of every harness into FOLDER/<harness>/, made from
// the demo set in DEMO_FOLDER and from small sets built here: the layouts of
// the harnesses' inputs, filled with sprite sets, codes, BMP and PNG files
// and command lines that reach every command.
//
//   glimmet_fuzz_seeds DEMO_FOLDER FOLDER
#include <png.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/PictureCanvas.h"
#include "archive/PictureIndex.h"
#include "base/Failures.h"
#include "base/LittleEndian.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PaletteFile.h"
#include "bitmap/PngFile.h"
#include "bitmap/SpriteSheet.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/JournalInput.h"
#include "support/PngBytes.h"
#include "support/SpriteSets.h"
#include "support/TestFiles.h"

namespace {

// The codes of a set's pictures, as far as their ranges can be read.
std::vector<Bytes> CodesOf(const SpriteSet& set) {
  // The loop below reads Offsets[k + 1] up to k = Count, so it relies on Offsets holding one entry
  // after the last picture, where that picture ends.
  const PictureIndex index = ParseIndex(set.Tab, set.Pck.size());
  std::vector<Bytes> codes;
  for (std::uint32_t k = 1; k <= index.Count; ++k) {
    const std::uint64_t start = index.Offsets[k];
    const std::uint64_t end = index.Offsets[k + 1];
    // A damaged range that runs backwards or past the PCK file is left out, as its iterators would
    // not lie in the vector. The result can therefore be shorter than Count, and a place in it
    // need not be the picture's number less 1.
    if (start <= end && end <= set.Pck.size())
      codes.emplace_back(set.Pck.begin() + static_cast<std::ptrdiff_t>(start), set.Pck.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return codes;
}

// Every third pixel stays transparent and the others run through seven colours: with colour 10 a
// row starts transparent, 11, 12, transparent, 14. The caller keeps rows between 1 and MaxRows,
// and colour low enough that colour + 6 fits a byte.
Canvas Stripes(int rows, std::uint8_t colour) {
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(rows);
  canvas.Pixels.fill(TransparentIndex);
  for (std::size_t p = 0; p < 32u * rows; ++p)
    if (p % 3 != 0) canvas.Pixels[p] = static_cast<std::uint8_t>(colour + p % 7);
  return canvas;
}

// Small sets of other shapes than the demo's: 4-byte entries, offsets past
// 65,535, an odd-length TAB file, blank forms, damaged ranges, and the
// smallest sets that once lost pictures.
std::vector<SpriteSet> SmallSets() {
  std::vector<SpriteSet> sets;
  // Pictures of 1, 3 and 2 rows, so that their codes differ; the sets made from them below vary in
  // the TAB file alone.
  const std::vector<Bytes> three = {EncodePicture(Stripes(1, 10)), EncodePicture(Stripes(3, 40)), EncodePicture(Stripes(2, 90))};
  sets.push_back(MakeSpriteSet(three, 2));
  sets.push_back(MakeSpriteSet(three, 4));
  SpriteSet odd = MakeSpriteSet(three, 2);
  // One byte after the whole 2-byte entries gives the TAB file an odd length.
  odd.Tab.push_back(5);
  sets.push_back(odd);
  // The same PCK file with an empty TAB file, which the writers below mark as a set without one.
  sets.push_back({MakeSpriteSet(three, 2).Pck, {}});
  // These codes are written by hand instead of through EncodePicture, to get forms it need not
  // give. The last one, 0, 1, 2, has no 255 to end it.
  sets.push_back(MakeSpriteSet({{255}, {255, 255}, {254, 255, 255}, {0, 7, 255}, {70, 5, 255}, {0, 1, 2}}, 2));
  // Offsets that wrap at 65,536 in a set whose fourth picture lies before the second.
  sets.push_back({{0, 1, 255, 255, 0, 2, 255, 255, 0, 5, 255, 255, 0, 7, 255, 255}, TabFile({0, 8, 12, 2, 4}, 2)});
  // Just below 65,535 bytes with 4-byte entries.
  SpriteSet near = MakeSpriteSet({EncodePicture(Stripes(2, 20)), Bytes(65533 - 66, 9)}, 4);
  // The first picture's encoded length is not known here, so the file is cut or filled with 9s to
  // come out at exactly 65,533 bytes.
  near.Pck.resize(65533, 9);
  sets.push_back(near);
  // A picture without an end marker before stray bytes.
  Bytes stray = {0, 7, 7, 255, 0};
  stray.insert(stray.end(), 1000, 9);
  // The entries 0 and 4 split the bytes into the whole code 0, 7, 7, 255 and a second one that
  // starts with 0 and runs through 1,000 nines without a 255.
  sets.push_back({stray, TabFile({0, 4}, 2)});
  sets.push_back({{}, TabFile({0}, 2)});
  sets.push_back({{}, {}});
  return sets;
}

// Numbers the files of each harness on their own, from seed-1 upwards, in the order of the calls
// to Add. It does not clear the folder itself: main does that first, or higher-numbered seeds of
// an earlier run would stay among the new ones.
class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path folder) : Folder(std::move(folder)) {}
  void Add(const std::string& harness, const Bytes& input) {
    std::filesystem::create_directories(Folder / harness);
    // A harness not seen before gets a Count of 0 from the map, so counting up before use names
    // its first file seed-1.
    const std::filesystem::path path = Folder / harness / ("seed-" + std::to_string(++Count[harness]));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
  }

 private:
  std::filesystem::path Folder;
  std::map<std::string, int> Count;
};

// Joins the words with a zero byte between them and none at the end: e, S, 3 become the five bytes
// e, 0, S, 0, 3. No words and a single empty word both give no bytes.
Bytes Words(const std::vector<std::string>& words) {
  Bytes line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) line.push_back(0);
    line.insert(line.end(), words[i].begin(), words[i].end());
  }
  return line;
}

void AddPictureSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  for (const SpriteSet& set : sets) {
    for (const Bytes& code : CodesOf(set)) {
      Bytes picture;
      // Half the code's length goes first, in 2 bytes, then a 1, then the code as it stands; codes
      // that are no valid picture are kept for this harness and for Export.
      AddNumber(picture, code.size() / 2, 2);
      picture.push_back(1);
      picture.insert(picture.end(), code.begin(), code.end());
      seeds.Add("PictureCode", picture);
      for (std::uint8_t palette = 0; palette < 2; ++palette) {
        Bytes exported = {palette};
        exported.insert(exported.end(), code.begin(), code.end());
        seeds.Add("Export", exported);
      }
      // A code that cannot be made into a canvas throws before Add is reached, so it gives no
      // BmpImport seed, and the loop goes on with the next code.
      try {
        // The parity of the code's length picks the game, so that seeds of both games arise. The
        // same byte goes first in the input and selects the palette of the BMP file, and the two
        // must agree.
        Bytes bmp = {static_cast<std::uint8_t>(code.size() % 2)};
        const Bytes file = EncodeBmp(PictureCanvas(code, 1), MakeBmpPalette(GameColours(bmp[0] == 0 ? Game::Xcom1 : Game::Xcom2)));
        bmp.insert(bmp.end(), file.begin(), file.end());
        seeds.Add("BmpImport", bmp);
      } catch (const NumberedError&) {
      }
    }
  }
}

void AddBmpShapes(SeedWriter& seeds, const SpriteSet& demo) {
  // The shapes are made from the third readable code of the demo set; with fewer than three, at
  // throws and the program stops.
  const Bytes file = EncodeBmp(PictureCanvas(CodesOf(demo).at(2), 3), MakeBmpPalette(GameColours(Game::Xcom2)));
  auto add = [&seeds](Bytes shaped) {
    // The leading 1 stands for the second game, as in AddPictureSeeds, and matches the Xcom2
    // palette the file was encoded with.
    shaped.insert(shaped.begin(), 1);
    seeds.Add("BmpImport", shaped);
  };
  Bytes topDown = file;
  const std::int32_t rows = static_cast<std::int32_t>(ReadDword(file, BiHeightAt));
  // A negative height marks a BMP file whose rows run from the top down: 5 rows become -5, stored
  // as 0xFFFFFFFB. The pixel bytes are not reordered, so the same rows now read in the opposite
  // order.
  PutDword(topDown, BiHeightAt, static_cast<std::uint32_t>(-rows));
  add(topDown);
  Bytes fewColours = file;
  // Only the count of colours changes. The colour table and the pixel offset stay as they were, so
  // the pixels no longer follow directly on the colours counted.
  PutDword(fewColours, BiClrUsedAt, 16);
  add(fewColours);
  Bytes longInfo = file;
  PutDword(longInfo, BiSizeAt, 108);
  // A header of 108 bytes is 68 longer than the usual 40. The zeros go between the header and the
  // colour table, which moves the pixels by 68 too, so the pixel offset has to grow with them.
  longInfo.insert(longInfo.begin() + BmpHeaderSize, 68, 0);
  PutDword(longInfo, BfOffBitsAt, BmpPixelsOffset + 68);
  add(longInfo);
  Bytes cut = file;
  // Five bytes of pixels are left, less than one row of 32.
  cut.resize(BmpPixelsOffset + 5);
  add(cut);
}

// An interlaced RGB file of libpng's writing: interlacing is more than
// PngBytes.h puts together by hand. What lives across libpng's setjmp is
// static, so that its jump skips no destructor.
Bytes InterlacedRgb(const Canvas& canvas, const Palette& palette) {
  // Without error handlers of its own, libpng reports an error by jumping to png_jmpbuf, so setjmp
  // has to come before the first call that writes.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  static Bytes written;
  // A static vector keeps its bytes from one call to the next, so it is emptied before each file.
  written.clear();
  // Reached a second time only when libpng fails, and then the result is empty. png and info are
  // not changed between setjmp and such a jump, so their values still hold here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // libpng takes a plain function pointer, which a lambda gives only without captures; it can
  // still reach written because that is static.
  png_set_write_fn(png, nullptr, [](png_structp, png_bytep data, png_size_t length) {
    written.insert(written.end(), data, data + length);
  }, nullptr);
  png_set_IHDR(png, info, 32, canvas.Rows, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static Bytes rows;
  rows.clear();
  for (std::size_t p = 0; p < 32u * canvas.Rows; ++p)
    for (const std::uint8_t value : {palette[canvas.Pixels[p]].Red, palette[canvas.Pixels[p]].Green, palette[canvas.Pixels[p]].Blue})
      rows.push_back(value);
  png_bytep pointers[MaxRows];
  // A row is 32 pixels of 3 bytes, hence 96. The pointers lead into the storage of rows, so
  // nothing may be added to it from here until the image is written.
  for (std::size_t r = 0; r < canvas.Rows; ++r) pointers[r] = rows.data() + 96 * r;
  // Takes the whole picture at once because libpng then goes through the seven passes of Adam7 by
  // itself.
  png_write_image(png, pointers);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return written;
}

// Exported pictures, and files of every other kind made from one: grey,
// grey and alpha, RGB and RGBA of 8 and 16 bits, palettes of 1 to 4 bits,
// interlaced, with chunks that change no colour, and damaged ones.
void AddPngSeeds(SeedWriter& seeds, const SpriteSet& demo) {
  const std::vector<Bytes> codes = CodesOf(demo);
  auto add = [&seeds](std::uint8_t palette, const Bytes& file) {
    Bytes input = {palette};
    input.insert(input.end(), file.begin(), file.end());
    seeds.Add("PngImport", input);
  };
  // The first eight codes take the two games' palettes in turn, and one that cannot be drawn is
  // passed over. The byte before each file names the palette it was written with.
  for (std::size_t k = 0; k < codes.size() && k < 8; ++k)
    try {
      const std::uint8_t palette = static_cast<std::uint8_t>(k % 2);
      add(palette, EncodePng(PictureCanvas(codes[k], static_cast<std::uint32_t>(k + 1)), GameColours(palette == 0 ? Game::Xcom1 : Game::Xcom2)));
    } catch (const NumberedError&) {
    }
  const Canvas canvas = PictureCanvas(codes.at(2), 3);
  const Bytes exported = EncodePng(canvas, GameColours(Game::Xcom1));
  // What follows leans on the order in which EncodePng writes its chunks: chunks[1] serves as the
  // palette of the files of 1 to 4 bits, and the fourth chunk is the one damaged.
  const std::vector<PngChunk> chunks = PngChunks(exported);
  // Builds one file of PNG colour type 0 (grey), 2 (RGB), 4 (grey and alpha) or 6 (RGBA). samples
  // must fit the type, 1, 3, 2 or 4 in that order, and alpha says that the last sample is the
  // opacity.
  auto kind = [&](int depth, int type, int samples, bool alpha) {
    std::vector<Bytes> rows;
    for (int r = 0; r < canvas.Rows; ++r) {
      Bytes row;
      for (int c = 0; c < 32; ++c) {
        const std::size_t g = canvas.Pixels[static_cast<std::size_t>(32 * r + c)];
        for (int s = 0; s < samples; ++s) {
          // The game's table holds 6-bit values, three to a colour, so 63 becomes 252. A grey
          // sample takes the red value alone, and the value worked out for an alpha sample is
          // replaced in the next line.
          const std::uint8_t value = static_cast<std::uint8_t>(4 * Xcom1Palette[3 * g + static_cast<std::size_t>(s % 3)]);
          const std::uint8_t sample = alpha && s == samples - 1 ? (g == TransparentIndex ? 0 : 255) : value;
          row.push_back(sample);
          // Writing the byte twice makes the 16-bit sample 257 times the 8-bit one, so 252 becomes
          // 0xFCFC, the same brightness on the wider scale.
          if (depth == 16) row.push_back(sample);
        }
      }
      rows.push_back(row);
    }
    add(0, PngFile({{"IHDR", IhdrData(32, canvas.Rows, depth, type)}, {"IDAT", IdatData(rows)}, {"IEND", {}}}));
  };
  kind(8, 0, 1, false);
  kind(16, 0, 1, false);
  kind(8, 4, 2, true);
  kind(8, 2, 3, false);
  kind(16, 2, 3, false);
  kind(8, 6, 4, true);
  kind(16, 6, 4, true);
  for (const int depth : {1, 2, 4}) {
    std::vector<Bytes> rows;
    for (int r = 0; r < canvas.Rows; ++r) {
      Bytes row(static_cast<std::size_t>(32 * depth / 8));
      // Opaque pixels get index 1 and the others stay 0. PNG puts the leftmost pixel in a byte's
      // highest bits: at depth 2, pixel 5 falls in byte 1 with a shift of 8 - 2 - 2 = 4, which
      // sets 0x10.
      for (int c = 0; c < 32; ++c)
        if (canvas.Pixels[static_cast<std::size_t>(32 * r + c)] != TransparentIndex)
          row[static_cast<std::size_t>(c * depth / 8)] |= static_cast<std::uint8_t>(1 << (8 - depth - c * depth % 8));
      rows.push_back(row);
    }
    // The one tRNS byte makes index 0 fully transparent; PNG takes indexes without an entry there
    // as opaque.
    add(1, PngFile({{"IHDR", IhdrData(32, canvas.Rows, depth, 3)}, chunks[1], {"tRNS", {0}}, {"IDAT", IdatData(rows)},
                    {"IEND", {}}}));
  }
  add(0, InterlacedRgb(canvas, GameColours(Game::Xcom1)));
  std::vector<PngChunk> extra = chunks;
  Bytes gamma(4);
  PutBigEndian(gamma, 0, 100000);
  // They go right after IHDR because gAMA and sRGB must stand before the palette and the pixels. A
  // gamma of 100,000 means 1.0, and the small first letter of abCd marks a chunk that a reader may
  // skip.
  extra.insert(extra.begin() + 1, {{"gAMA", gamma}, {"sRGB", {0}}, {"tEXt", {'a', 0, 'b'}}, {"abCd", {1, 2}}});
  add(0, PngFile(extra));
  std::vector<PngChunk> damaged = chunks;
  damaged[3].CrcRight = false;
  add(0, PngFile(damaged));
  // An IEND chunk takes 12 bytes, so cutting 30 removes it and 18 bytes of what stands before it.
  add(1, Bytes(exported.begin(), exported.end() - 30));
  // The same kinds with their CRCs made right by the harness.
  add(2, exported);
  add(3, PngFile(extra));
}

// The rows of exported pictures, alone and several through one Deflater,
// and a repeat that zeros put at the window's end and just past it.
void AddDeflateSeeds(SeedWriter& seeds, const SpriteSet& demo) {
  const std::vector<Bytes> codes = CodesOf(demo);
  std::vector<Bytes> rows;
  for (std::size_t k = 0; k < codes.size() && k < 8; ++k)
    try {
      rows.push_back(ImageRows(PictureCanvas(codes[k], static_cast<std::uint32_t>(k + 1))));
    } catch (const NumberedError&) {
    }
  for (const Bytes& picture : rows) {
    Bytes input = {0};
    input.insert(input.end(), picture.begin(), picture.end());
    seeds.Add("Deflate", input);
  }
  Bytes several = {3};
  // Up to three pictures go in as blocks and a fourth as the plain bytes at the end, where no
  // length is needed.
  for (std::size_t k = 0; k < 3 && k < rows.size(); ++k) AddBlock(several, rows[k]);
  if (rows.size() > 3) several.insert(several.end(), rows[3].begin(), rows[3].end());
  seeds.Add("Deflate", several);
  seeds.Add("Deflate", {0});
  Bytes half;
  std::uint32_t random = 1;
  for (int i = 0; i < 129; ++i) {
    // A fixed start gives the same bytes on every run, and the unsigned product wraps by the
    // language's rules. The first step gives 0x41C67EA6, whose bits 16 to 23 are 0xC6. Bytes this
    // irregular hold hardly a repeat among themselves, which leaves the second half as the one to
    // find.
    random = random * 1103515245 + 12345;
    half.push_back(static_cast<std::uint8_t>(random >> 16));
  }
  // The second half 32,768 bytes after the first, then one byte further.
  for (const std::uint64_t gap : {32768 - 129, 32768 - 128}) {
    Bytes input = {4};
    // Only the number of zeros is stored, not the zeros. With 129 bytes before them, 32,639 put
    // the repeat at 32,768, the greatest distance deflate can express, and 32,640 put it at
    // 32,769, out of reach.
    AddNumber(input, gap, 2);
    input.insert(input.end(), half.begin(), half.end());
    input.insert(input.end(), half.begin(), half.end());
    seeds.Add("Deflate", input);
  }
}

void AddIndexSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  for (const SpriteSet& set : sets) {
    // Beside the true size, one above 65,536, where 2-byte offsets wrap, and one above 32 bits,
    // which would turn into 10 if it were cut to 32. That last one is why the size takes 5 bytes.
    for (const std::uint64_t pckSize : {std::uint64_t{set.Pck.size()}, std::uint64_t{70000}, (std::uint64_t{1} << 32) + 10}) {
      Bytes index;
      AddNumber(index, pckSize, 5);
      index.push_back(1);
      index.insert(index.end(), set.Tab.begin(), set.Tab.end());
      seeds.Add("Index", index);
    }
  }
}

void AddCodeWalkSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  for (const SpriteSet& set : sets) {
    for (const std::uint8_t repeat : {0, 1}) {
      Bytes walk = {repeat};
      // The TAB file is a block, which keeps its end known, so that the PCK file can take all the
      // bytes that remain.
      AddBlock(walk, set.Tab);
      walk.insert(walk.end(), set.Pck.begin(), set.Pck.end());
      seeds.Add("CodeWalk", walk);
    }
  }
}

void AddSpliceSeeds(SeedWriter& seeds, const SpriteSet& demo) {
  for (const bool insert : {true, false}) {
    // The positions are not fitted to the size of the demo's PCK file; they take 3 bytes each, and
    // the length of 1,500 takes 2.
    for (const std::uint64_t position : {0u, 100u, 5000u}) {
      Bytes splice = {static_cast<std::uint8_t>(insert ? 0 : 1)};
      AddNumber(splice, position, 3);
      AddNumber(splice, 1500, 2);
      splice.insert(splice.end(), {1, 0});
      splice.insert(splice.end(), demo.Pck.begin(), demo.Pck.end());
      seeds.Add("Splice", splice);
    }
  }
}

Bytes ReplaceInput(const SpriteSet& set, std::uint16_t number, std::optional<std::uint16_t> limit, const Canvas& canvas) {
  Bytes input = {0};
  AddNumber(input, number, 2);
  // 0 says that a limit follows and 1 that there is none, so the 2 bytes of the limit are present
  // only after a 0.
  input.push_back(limit ? 0 : 1);
  if (limit) AddNumber(input, *limit, 2);
  // An empty TAB file counts as none. Its empty block is still written below, so the layout stays
  // the same either way.
  input.push_back(set.Tab.empty() ? 0 : 1);
  AddBlock(input, set.Pck);
  AddBlock(input, set.Tab);
  // Stored less 1, so Rows must be at least 1. Three rows give the byte 2 and 96 pixels; the
  // unused rest of the canvas is not written.
  input.push_back(static_cast<std::uint8_t>(canvas.Rows - 1));
  input.insert(input.end(), canvas.Pixels.begin(), canvas.Pixels.begin() + 32 * canvas.Rows);
  return input;
}

void AddReplaceSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  for (const SpriteSet& set : sets) {
    const std::uint32_t count = ParseIndex(set.Tab, set.Pck.size()).Count;
    // The first picture, one in the middle, the last, and the number just after it, which appends:
    // 1, 2, 3 and 4 for a set of three. A count of 0 gives 1, 1, 0 and 1, and so also the number
    // 0.
    for (const std::uint32_t number : {1u, count / 2 + 1, count, count + 1}) {
      seeds.Add("Replace", ReplaceInput(set, static_cast<std::uint16_t>(number), std::nullopt, Stripes(3, 60)));
      seeds.Add("Replace", ReplaceInput(set, static_cast<std::uint16_t>(number), 2048, Stripes(40, 150)));
    }
  }
}

void AddBrowserSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  for (const SpriteSet& set : sets) {
    Bytes browser = {0, static_cast<std::uint8_t>(set.Tab.empty() ? 0 : 1)};
    AddBlock(browser, set.Pck);
    AddBlock(browser, set.Tab);
    browser.insert(browser.end(), {' ', 0, 27, 255});
    seeds.Add("Browser", browser);
  }
}

void AddCommandLineSeeds(SeedWriter& seeds) {
  // Each list is the arguments without the program's name, right and wrong ones mixed. Among the
  // numbers, 65536 is the first that 16 bits cannot hold. The escape \xA9 ends at the point after
  // it; a digit or a letter from a to f there would become part of it.
  const std::vector<std::vector<std::string>> lines = {
      {"x", "SPRITES"}, {"-2", "e", "SPRITES.PCK", "$1F", "PIC.BMP"}, {"r", "UNITS/XCOM_0", "-1"},
      {"e", "S", "3", "P.X", "EXTRA"}, {"-3"}, {"q", "S"}, {"E", "S", "+2147483647"}, {"x", "abcd\xC3\xA9.PCK"},
      {"v", "../my.sets/S"}, {"e", "S", "65536"}, {"--help"}, {"--version", "--help", "x", "S"}, {"--", "S"},
      {"--png", "-2", "e", "S", "3", "p.v2.bmp"}, {"--check", "-2", "x", "S"}, {"--rebuild-tab", "--png", "UNITS/S.PCK"},
      {"--bogus", "x"}, {"-2", "--help"}, {"r", "XCOM_0.edit.PCK", "2", "soldier.v2.bmp"},
      {"--sheet", "--cell-height", "40", "r", "S", "9", "part.png"}, {"--sheet=16", "x", "S"}, {"--sheet=0", "x", "S"},
      {"--palette", "PALETTES.DAT:4", "--png", "e", "S"}, {"--palette=", "v", "S"}, {"--cell-height=63", "x"}};
  for (const auto& line : lines) seeds.Add("CommandLine", Words(line));
}

void AddWholeRunSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  const Bytes bmp = EncodeBmp(Stripes(5, 30), MakeBmpPalette(GameColours(Game::Xcom1)));
  const std::vector<std::vector<std::string>> lines = {
      {"x", "S"}, {"-2", "e", "S", "3", "P"}, {"r", "S", "2", "P"}, {"r", "S", "99", "P"}, {"v", "S.PCK"}, {"e", "S", "0"}};
  for (const SpriteSet& set : sets) {
    for (const auto& line : lines) {
      for (const bool limited : {false, true}) {
        Bytes run = {static_cast<std::uint8_t>(limited ? 0 : 1)};
        if (limited) AddNumber(run, 2048, 2);
        // Bits 1 and 4 are always set and bit 2 only with a TAB file, which gives 7 or 5. All four
        // blocks follow in either case.
        run.push_back(static_cast<std::uint8_t>(1 | (set.Tab.empty() ? 0 : 2) | 4));
        AddBlock(run, Words(line));
        AddBlock(run, set.Pck);
        AddBlock(run, set.Tab);
        AddBlock(run, bmp);
        seeds.Add("WholeRun", run);
      }
    }
  }
}

// Beside each set: journals of the first layout (one that fits, the crafted
// one that would empty the pair, one near the set's size, one that gives
// back a TAB file longer by many entries alone, as a rebuild's, and one cut
// off) and of the second (one that fits, saving the bytes a code of the same
// length overwrites, whole and in its numbers); for x, r, an append, --check
// and --rebuild-tab.
void AddJournalSeeds(SeedWriter& seeds, const std::vector<SpriteSet>& sets) {
  // Takes the first four sets only, so the order in main matters: the demo set, then the set of
  // three pictures with 2-byte entries, with 4-byte entries and with an odd TAB file.
  for (std::size_t s = 0; s < sets.size() && s < 4; ++s) {
    const SpriteSet& set = sets[s];
    const std::uint64_t size = set.Pck.size();
    // The last 10 bytes count as saved, or the whole file when it is shorter; without the minimum
    // the unsigned subtraction would wrap.
    const std::uint64_t from = size - std::min<std::uint64_t>(size, 10);
    const Bytes saved(set.Pck.begin() + static_cast<std::ptrdiff_t>(from), set.Pck.end());
    JournalHeader first;
    first.Version = 1;
    first.PckLength = size;
    first.SavedFrom = from;
    first.TabLength = static_cast<std::uint32_t>(set.Tab.size());
    const Bytes fitting = WholeJournalBytes(first, saved, set.Tab);
    JournalHeader second = first;
    second.Version = 2;
    second.NewPckLength = size;
    second.NewTabLength = second.TabLength;
    // Saving starts at the end of the TAB file, so no TAB bytes are kept, and the journal below is
    // built with an empty part for them.
    second.TabSavedFrom = *second.TabLength;
    MemorySource pck(set.Pck, "S.pck");
    second.UntouchedCrc = UntouchedChecksum(pck, from);
    const Bytes sameLength = WholeJournalBytes(second, saved, {});
    for (const std::uint8_t command : {0, 2, 3, 5, 6}) {
      // The front shared by all inputs of a command. The last byte is the form that
      // ReadJournalInput reads first, so what is appended afterwards has to follow the order in
      // which it reads that form.
      const auto start = [&](std::uint8_t form) {
        Bytes input = {command, 1};
        AddBlock(input, set.Pck);
        AddBlock(input, set.Tab);
        input.push_back(form);
        return input;
      };
      Bytes raw = start(0);
      AddBlock(raw, Bytes(fitting.begin(), fitting.begin() + std::min<std::ptrdiff_t>(20, fitting.size())));
      seeds.Add("Journal", raw);
      Bytes whole = start(0);
      AddBlock(whole, fitting);
      seeds.Add("Journal", whole);
      // ReadJournalInput takes both numbers as 0 and leaves TabLength unset for NoTabLength. The
      // checksum is worked out there, so the journal is whole in spite of its contents.
      Bytes empties = start(1);
      AddNumber(empties, 0, 8);
      AddNumber(empties, 0, 8);
      AddNumber(empties, NoTabLength, 4);
      AddBlock(empties, {});
      AddBlock(empties, {});
      seeds.Add("Journal", empties);
      // Form 2 counts from the PCK file's size: for 100 bytes, 0 gives a length of 100 and 10
      // saved bytes give SavedFrom 90. The result equals the fitting journal, but small changes to
      // the input now move its lengths only a little.
      Bytes near = start(2);
      AddNumber(near, 0, 4);
      AddNumber(near, saved.size(), 2);
      AddNumber(near, set.Tab.size(), 4);
      AddBlock(near, saved);
      AddBlock(near, set.Tab);
      seeds.Add("Journal", near);
      Bytes longerTab = set.Tab;
      // Forty zero bytes are 20 more entries of 2 bytes, or 10 of 4.
      longerTab.resize(set.Tab.size() + 40, 0);
      Bytes tabOnly = start(2);
      AddNumber(tabOnly, 0, 4);
      AddNumber(tabOnly, 0, 2);
      AddNumber(tabOnly, longerTab.size(), 4);
      AddBlock(tabOnly, {});
      AddBlock(tabOnly, longerTab);
      seeds.Add("Journal", tabOnly);
      Bytes secondWhole = start(0);
      AddBlock(secondWhole, sameLength);
      seeds.Add("Journal", secondWhole);
      Bytes secondNear = start(3);
      AddNumber(secondNear, 0, 4);
      AddNumber(secondNear, saved.size(), 2);
      AddNumber(secondNear, set.Tab.size(), 4);
      AddNumber(secondNear, 0, 4);
      AddNumber(secondNear, set.Tab.size(), 4);
      AddNumber(secondNear, set.Tab.size(), 4);
      // An even byte makes ReadJournalInput work out the checksum of the untouched bytes itself,
      // so this input comes out as the same journal as sameLength.
      secondNear.push_back(0);
      AddBlock(secondNear, saved);
      AddBlock(secondNear, {});
      seeds.Add("Journal", secondNear);
    }
  }
}

// A palette file in each format the reader knows, and some it refuses; the
// first byte names the palette (0 none, v palette v - 1).
void AddPaletteSeeds(SeedWriter& seeds) {
  const auto add = [&seeds](std::uint8_t named, const Bytes& file) {
    Bytes input = {named};
    input.insert(input.end(), file.begin(), file.end());
    seeds.Add("PaletteFile", input);
  };
  const Palette& xcom1 = GameColours(Game::Xcom1);
  const Palette& xcom2 = GameColours(Game::Xcom2);
  const std::array<std::string_view, 1> comments = {"a seed"};
  add(0, EncodeJascPalette(xcom1));
  add(1, EncodeGimpPalette(xcom2, "Seed", comments));
  add(0, EncodeAdobeColourTable(xcom2));
  Bytes lineFeeds;
  for (const std::uint8_t b : EncodeJascPalette(xcom2))
    if (b != '\r') lineFeeds.push_back(b);
  add(0, lineFeeds);
  Bytes fewer = lineFeeds;
  // A colour's line is at most 12 bytes long, as 255 255 255 with its line feed, so at least the
  // last colour goes while the count at the top stays.
  fewer.resize(fewer.size() - 12);
  add(0, fewer);
  add(0, Bytes(Xcom1Palette.begin(), Xcom1Palette.end()));
  Bytes eightBit = EncodeAdobeColourTable(xcom1);
  // Cut from 772 bytes to the 768 colour values, without the count that follows them. The 2 asks
  // for palette 1, though the bytes hold a single palette.
  eightBit.resize(768);
  add(2, eightBit);
  Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'};
  // The chunk's length covers the version and the count, 2 bytes each, and 4 bytes for each of the
  // 256 colours: 1,028 in all.
  AddNumber(riff, 4 + 4 * 256, 4);
  AddNumber(riff, 0x0300, 2);
  AddNumber(riff, 256, 2);
  for (const Colour& c : xcom2) riff.insert(riff.end(), {c.Red, c.Green, c.Blue, 0});
  // The length after RIFF leaves out the first 8 bytes, so it can be filled in only once the file
  // is complete: 1,048 - 8 = 1,040.
  PutLittle(riff, 4, riff.size() - 8, 4);
  add(0, riff);
  Bytes game;
  // Five blocks of 768 + 6 = 774 bytes, the two games' tables in turn. Of the numbers given below,
  // 0 names no palette, 5 names the last, palette 4, and 7 names palette 6, which is past the end.
  for (int b = 0; b < 5; ++b) {
    const GamePalette& table = b % 2 == 0 ? Xcom1Palette : Xcom2Palette;
    game.insert(game.end(), table.begin(), table.end());
    game.insert(game.end(), {0xB7, 0x13, 0xFF, 0x76, 0xFE, 0x50});
  }
  add(0, game);
  add(5, game);
  add(7, game);
}

}  // namespace

// The demo set as sheets of 8 and of 3 columns, BMP and PNG, in cells as
// tall as its tallest picture and taller; an RGBA PNG sheet of two cells.
// The input: flags (1 the second game, 2 a PNG file, 4 the CRCs made
// right), the cell height less 1, the file.
void AddSheetSeeds(SeedWriter& seeds, const SpriteSet& demo) {
  std::vector<Canvas> pictures;
  std::uint32_t tallest = 1;
  for (const Bytes& code : CodesOf(demo)) {
    // No NumberedError is caught here, so every readable code of the demo set has to make a
    // picture.
    pictures.push_back(PictureCanvas(code, static_cast<std::uint32_t>(pictures.size() + 1)));
    tallest = std::max<std::uint32_t>(tallest, pictures.back().Rows);
  }
  for (const std::uint32_t columns : {8u, 3u})
    for (const std::uint32_t cellHeight : {tallest, std::uint32_t{MaxRows}}) {
      const SheetLayout layout = LayoutForPictures(pictures.size(), columns, cellHeight);
      Image sheet = BlankSheet(layout);
      // Only the rows a picture has are put in its cell; the rest of the cell stays as BlankSheet
      // made it.
      for (std::size_t k = 0; k < pictures.size(); ++k)
        PutCell(sheet, layout, k, std::span(pictures[k].Pixels).first(32u * pictures[k].Rows));
      for (const std::uint8_t flags : {0, 1, 2, 3}) {
        // The height is stored less 1, so that heights from 1 to 256 fit the byte.
        Bytes input = {flags, static_cast<std::uint8_t>(cellHeight - 1)};
        const Palette& colours = GameColours((flags & 1) != 0 ? Game::Xcom2 : Game::Xcom1);
        const Bytes file = (flags & 2) != 0 ? EncodePng(sheet, colours) : EncodeBmp(sheet, MakeBmpPalette(colours));
        input.insert(input.end(), file.begin(), file.end());
        seeds.Add("SheetImport", input);
      }
    }
  std::vector<Bytes> rows(4, Bytes(64 * 4, 0));
  // Everything starts as fully transparent, and this makes one opaque black line in the second row
  // of the left cell, leaving the right cell empty. The flags 6 are a PNG file with its CRCs made
  // right, and 3 is a cell height of 4, the height of the image.
  for (std::size_t x = 0; x < 32; ++x) rows[1][4 * x + 3] = 255;
  Bytes input = {6, 3};
  const Bytes rgba = PngFile({{"IHDR", IhdrData(64, 4, 8, 6)}, {"IDAT", IdatData(rows)}, {"IEND", {}}});
  input.insert(input.end(), rgba.begin(), rgba.end());
  seeds.Add("SheetImport", input);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: glimmet_fuzz_seeds DEMO_FOLDER FOLDER\n";
    return 2;
  }
  const std::string demoFolder = argv[1];
  const SpriteSet demo{ReadFileBytes(demoFolder + "/DEMO.PCK"), ReadFileBytes(demoFolder + "/DEMO.TAB")};
  std::vector<SpriteSet> sets = SmallSets();
  // The demo set goes to the front because AddJournalSeeds uses only the first few sets.
  sets.insert(sets.begin(), demo);

  // Deletes the whole folder with anything else in it, so it must not be the demo folder or one
  // that holds other files. The demo set is already in memory by now.
  std::filesystem::remove_all(argv[2]);
  SeedWriter seeds(argv[2]);
  AddPictureSeeds(seeds, sets);
  AddBmpShapes(seeds, demo);
  AddPngSeeds(seeds, demo);
  AddDeflateSeeds(seeds, demo);
  AddIndexSeeds(seeds, sets);
  AddCodeWalkSeeds(seeds, sets);
  AddSpliceSeeds(seeds, demo);
  AddReplaceSeeds(seeds, sets);
  AddBrowserSeeds(seeds, sets);
  AddCommandLineSeeds(seeds);
  AddWholeRunSeeds(seeds, sets);
  AddJournalSeeds(seeds, sets);
  AddPaletteSeeds(seeds);
  AddSheetSeeds(seeds, demo);
  return 0;
}
