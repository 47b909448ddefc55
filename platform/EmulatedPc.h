#pragma once
// The PC that the picture browser draws on and reads keys from.
struct EmulatedPc {};
