#pragma once
#include "base/Console.h"

// The console of the running program: standard output.
Console& SystemConsole();
