#pragma once
// The functions of libpng that the PNG reader and writer call, all reached
// through one table, so that the program starts without the library and the
// maths library behind it: only --png needs them, and v, x, e and r without
// it start as fast as before.
//
// LoadPng fills the table once per process. On Linux it loads the shared
// library at that moment and takes each function from it by name
// (posix/PngShared.cpp). On Windows libpng is linked into the program, and
// the table holds the linked functions' addresses (windows/PngLinked.cpp).
// Only this header and the loader know where the functions come from.
#include <png.h>

// Every function of the table, by its name without the "png_" prefix.
#define GLIMMET_PNG_FUNCTIONS(X)                                                                       \
  X(create_info_struct) X(create_read_struct) X(destroy_read_struct) X(error) X(get_IHDR) X(get_PLTE)  \
  X(get_bit_depth) X(get_channels) X(get_rowbytes) X(get_tRNS) X(longjmp) X(read_update_info)          \
  X(process_data) X(progressive_combine_row) X(get_progressive_ptr) X(get_current_pass_number)         \
  X(get_current_row_number) X(set_progressive_read_fn) X(set_chunk_cache_max) X(set_chunk_malloc_max)  \
  X(set_expand) X(set_gray_to_rgb) X(set_interlace_handling) X(set_keep_unknown_chunks)                \
  X(set_longjmp_fn) X(set_packing) X(set_user_limits)

struct PngFunctions {
#define GLIMMET_PNG_POINTER(name) decltype(&::png_##name) name = nullptr;
  GLIMMET_PNG_FUNCTIONS(GLIMMET_PNG_POINTER)
#undef GLIMMET_PNG_POINTER
};

// The table, every entry filled. Throws NoPngLibrary, its reason naming the
// library, when the library or one of its functions cannot be found; a
// later call tries again.
const PngFunctions& LoadPng();
