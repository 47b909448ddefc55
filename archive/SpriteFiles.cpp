/*
 * Appends the extensions as they are, so "A.PCK" becomes "A.PCK.pck".
 */
#include "archive/SpriteFiles.h"

#include "base/Text.h"

SpriteFiles SpriteFilesOf(std::string_view baseName) { return {JoinText(baseName, ".pck"), JoinText(baseName, ".tab")}; }
