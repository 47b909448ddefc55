// The command line: any words, long options first, read into the run
// settings as a plain reading of the rules gives them, with the numbered
// errors 2, 3 and 4 where those rules call for them; and the names
// ExtractAll builds from any base name.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failures.h"
#include "base/Text.h"
#include "frontend/CommandLine.h"
#include "frontend/FileNames.h"
#include "frontend/LongOptions.h"
#include "frontend/NumberParameter.h"
#include "fuzz/Check.h"

namespace {

// The Number parameter's value by the rules: a sign, then decimal digits in
// the signed 32-bit range or "$" and hexadecimal digits that fit in 32 bits.
std::optional<std::int64_t> PlainNumber(std::string text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  const bool hex = !text.empty() && text[0] == '$';
  if (hex) text.erase(0, 1);
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (!(c >= '0' && c <= '9') && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) return std::nullopt;
  const std::size_t significant = std::min(text.find_first_not_of('0'), text.size());
  if (text.size() - significant > (hex ? 8 : 10)) return std::nullopt;
  std::uint64_t value = 0;
  std::from_chars(text.data() + significant, text.data() + text.size(), value, hex ? 16 : 10);
  if (!hex && value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

// The picture a value names in a set of count pictures: in a set of more
// than 65,535 pictures any value from 1 up as it stands, else the value
// modulo 65536.
std::uint32_t PlainPicture(std::int64_t value, std::uint32_t count) {
  if (count > 65535 && value >= 1) return static_cast<std::uint32_t>(value);
  return static_cast<std::uint32_t>((value % 65536 + 65536) % 65536);
}

// The name ends in ".png", in any case, after its last "/".
bool PlainPngName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (name.rfind('/') != std::string::npos && name.rfind('/') > dot)) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".png";
}

// A character by the UTF-8 rules, counted by its value: the longest valid
// sequence at the start of text, or 1.
std::size_t PlainCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || text.size() < length) return 1;
  std::uint32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 1;
    value = value << 6 | (next & 0x3F);
  }
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
  return length;
}

// The name up to the last "." after its last "/".
std::string PlainWithoutExtension(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name;
}

void CheckExtractAllName(const std::string& baseName, std::uint32_t number) {
  const std::size_t slash = baseName.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t end = start;
  for (int c = 0; c < 5 && end < baseName.size(); ++c) end += PlainCharacter(std::string_view(baseName).substr(end));
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  Check(ExtractAllName(baseName, number, ".bmp") == baseName.substr(0, end) + digits + ".bmp",
        "ExtractAll's name: the folder, five characters, the number, .bmp");
}

// A count by the rules of --sheet and --cell-height: decimal digits, at
// most ten of them, from 1 to most.
std::optional<std::uint32_t> PlainCount(const std::string& text, std::uint64_t most) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::uint64_t value = std::stoull(text);
  if (value < 1 || value > most) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

struct Expected {
  std::optional<ErrorNumber> Error;
  std::string ErrorText;
  RunSettings Settings;
};

// The rules of the command line, read plainly: the long options first, then
// the short command line, whose words after the fifth count but read as
// empty. --help and --version end the reading; --png, or a BMP-File ending
// in ".png", makes the picture files PNG files; --palette takes a file after
// "=" or as the next word, --cell-height a height of 1 to 62 the same way
// (else error 9), --sheet a count of 1 to 524288 columns after "=" (else
// error 8) or 8 without one; --out takes a folder after "=" or as the next
// word, into which e writes its picture file; --check and --rebuild-tab
// make the command, and the word after the long options is then the
// PCK-File. The set holds count pictures.
Expected PlainReading(std::vector<std::string> words, std::uint32_t count) {
  Expected expected;
  RunSettings& s = expected.Settings;
  while (!words.empty() && words.front().starts_with("--")) {
    if (words.front() == "--help")
      s.ShowHelp = true;
    else if (words.front() == "--version")
      s.ShowVersion = true;
    else if (words.front() == "--png")
      s.Format = PictureFormat::Png;
    else if (words.front() == "--sheet")
      s.SheetColumns = 8;
    else if (words.front() == "--sheet=")
      return {ErrorNumber::UnknownOption, "--sheet without a value", {}};
    else if (words.front().starts_with("--sheet=") && words.front().size() > 8) {
      const std::optional<std::uint32_t> columns = PlainCount(words.front().substr(8), 524288);
      if (!columns) return {ErrorNumber::BmpWidthNot32, "Sheet-Width should be 1 to 524288 cells", {}};
      s.SheetColumns = *columns;
    } else if (words.front().starts_with("--palette") || words.front().starts_with("--cell-height")) {
      const bool palette = words.front().starts_with("--palette");
      const std::string name = palette ? "--palette" : "--cell-height";
      std::string value;
      if (words.front().size() > name.size() + 1 && words.front()[name.size()] == '=') {
        value = words.front().substr(name.size() + 1);
      } else if (words.front() == name || words.front() == name + "=") {
        if (words.front() != name || words.size() < 2 || words[1].empty() || words[1].starts_with("--"))
          return {ErrorNumber::UnknownOption, name + " without a value", {}};
        value = words[1];
        words.erase(words.begin());
      } else {
        return {ErrorNumber::UnknownOption, words.front(), {}};
      }
      if (palette) {
        s.PaletteFile = value;
      } else {
        const std::optional<std::uint32_t> height = PlainCount(value, 62);
        if (!height) return {ErrorNumber::BmpHeightNot1To62, "Cell-Height should be 1 to 62 pixels", {}};
        s.CellHeight = *height;
      }
    } else if (words.front().starts_with("--out=") && words.front().size() > 6) {
      s.OutputFolder = words.front().substr(6);
    } else if (words.front() == "--out" || words.front() == "--out=") {
      if (words.front() == "--out=" || words.size() < 2 || words[1].empty() || words[1].starts_with("--"))
        return {ErrorNumber::UnknownOption, "--out without a value", {}};
      s.OutputFolder = words[1];
      words.erase(words.begin());
    } else if (words.front() == "--check")
      s.Command = CommandChoice::CheckTab;
    else if (words.front() == "--rebuild-tab")
      s.Command = CommandChoice::RebuildTab;
    else
      return {ErrorNumber::UnknownOption, words.front(), {}};
    words.erase(words.begin());
  }
  if (s.ShowHelp || s.ShowVersion) return expected;
  auto word = [&words](std::size_t p) { return p >= 1 && p <= words.size() && p <= 5 ? words[p - 1] : std::string(); };
  if (s.Command == CommandChoice::CheckTab || s.Command == CommandChoice::RebuildTab) {
    s.BaseName = PlainWithoutExtension(word(1));
    return expected;
  }
  std::size_t p = 1;
  if (!word(1).empty() && word(1)[0] == '-') {
    if (word(1) != "-1" && word(1) != "-2") return {ErrorNumber::UnknownOption, word(1), {}};
    s.PaletteChoice = word(1) == "-2" ? Game::Xcom2 : Game::Xcom1;
    ++p;
  }
  if (word(p).size() == 1) {
    const std::string letters = "vVxXeErR";
    const std::size_t at = letters.find(word(p)[0]);
    if (at == std::string::npos) return {ErrorNumber::UnknownCommand, word(p), {}};
    s.Command = static_cast<CommandChoice>(1 + at / 2);
    ++p;
  }
  s.BaseName = PlainWithoutExtension(word(p));
  ++p;
  if (s.Command != CommandChoice::ExtractOne && s.Command != CommandChoice::Replace) return expected;
  if (p + 1 == words.size() && PlainPngName(word(p + 1))) s.Format = PictureFormat::Png;
  if (p <= words.size()) {
    const std::optional<std::int64_t> number = PlainNumber(word(p));
    if (!number) return {ErrorNumber::NotANumber, word(p), {}};
    s.PictureNumber = PlainPicture(*number, count);
    ++p;
  }
  std::string stem = p == words.size() ? PlainWithoutExtension(word(p)) : s.BaseName;
  const std::string& out = s.OutputFolder;
  if (s.Command == CommandChoice::ExtractOne && !out.empty()) {
    if (p != words.size()) stem = stem.substr(stem.rfind('/') == std::string::npos ? 0 : stem.rfind('/') + 1);
    if (!stem.starts_with("/") && out != ".") stem = out + (out.ends_with("/") ? "" : "/") + stem;
  }
  s.BitmapName = stem + (s.Format == PictureFormat::Png ? ".png" : ".bmp");
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The words, separated by zero bytes.
  std::vector<std::string> words;
  if (size > 0) words.emplace_back();
  for (std::size_t i = 0; i < size && words.size() <= 8; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back().push_back(static_cast<char>(data[i]));
  }

  // Sets of a few pictures and of more than 65,535.
  const auto count = static_cast<std::uint32_t>(size) * 1021;
  const Expected expected = PlainReading(words, count);
  RunSettings settings;
  try {
    const std::size_t longOptions = ReadLongOptions(LongOptions(), words, settings);
    if (!settings.ShowHelp && !settings.ShowVersion) {
      const ParameterTable table = MakeParameterTable({words.begin() + static_cast<std::ptrdiff_t>(longOptions), words.end()});
      const bool tabCommand =
          settings.Command == CommandChoice::CheckTab || settings.Command == CommandChoice::RebuildTab;
      const std::size_t next = tabCommand ? ReadBaseName(table, settings) : ReadCommandAndBaseName(table, settings);
      if (settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace) {
        ReadBitmapFormat(table, next, settings);
        ReadNumberAndBitmap(table, next, count, settings.BaseName, settings);
      }
    }
  } catch (const NumberedError& error) {
    Check(expected.Error == error.Number && expected.ErrorText == error.Text, "the numbered error the rules call for");
    return 0;
  }
  Check(!expected.Error, "an error where the rules call for one");
  const RunSettings& s = expected.Settings;
  Check(settings.ShowHelp == s.ShowHelp && settings.ShowVersion == s.ShowVersion && settings.Format == s.Format &&
            settings.PaletteFile == s.PaletteFile && settings.SheetColumns == s.SheetColumns &&
            settings.CellHeight == s.CellHeight && settings.OutputFolder == s.OutputFolder,
        "the long options as the rules read them");
  Check(settings.PaletteChoice == s.PaletteChoice && settings.Command == s.Command && settings.BaseName == s.BaseName,
        "option, command and base name as the rules read them");
  if (settings.Command == CommandChoice::ExtractOne || settings.Command == CommandChoice::Replace)
    Check(settings.PictureNumber == s.PictureNumber && settings.BitmapName == s.BitmapName,
          "number and BMP file as the rules read them");
  for (const std::string& word : words) Check(ConvertNumber(word) == PlainNumber(word), "a number as the rules read it");
  CheckExtractAllName(settings.BaseName, size);
  return 0;
}
