#pragma once
// The lines of --check and --rebuild-tab: why a picture is held against its
// TAB file, and what the TAB file lists.
#include <cstdint>
#include <string>

#include "archive/IndexCheck.h"
#include "archive/SpriteFiles.h"

// "1 picture", or the count and " pictures".
std::string Pictures(std::uint64_t count);

// "Picture " + number + ": " + why, every place a byte offset in the PCK file.
std::string FaultLine(const PictureFault& fault);

// "NAME.tab lists N pictures and describes NAME.pck."
std::string DescribesLine(const SpriteFiles& files, std::uint64_t count);

// "NAME.tab lists N pictures and does not describe NAME.pck: a walk of its
// codes finds M pictures."
std::string DoesNotDescribeLine(const SpriteFiles& files, std::uint64_t count, std::uint64_t walked);

// "There is no NAME.tab: a walk of the codes of NAME.pck finds M pictures."
std::string NoTabLine(const SpriteFiles& files, std::uint64_t walked);
