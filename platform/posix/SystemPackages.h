#pragma once
// What a user without a library the program loads can install: on Debian
// and the systems built on it, the package that holds the library (as the
// build found it), elsewhere the library named in words.
#include <string>
#include <string_view>

// True when the text of os-release names Debian as the system (ID) or as
// one it is built on (ID_LIKE).
bool DebianLike(std::string_view osRelease);

// "; " + need + ": install the package " + debianPackage + "." on a Debian
// system, "; " + need + ": install " + library + " from your system's
// packages." on any other; read after the loader's reason.
std::string InstallHint(std::string_view need, std::string_view library, std::string_view debianPackage);
