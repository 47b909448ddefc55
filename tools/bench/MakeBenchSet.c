/* Writes a sprite set of COUNT pictures for the benchmark: NAME.PCK and
 * NAME.TAB, upper case as the games' files are, with 4-byte TAB entries.
 * Every picture has 4 transparent rows, then 40 rows, each a run of 12 to 23
 * pixels of varying colours between transparent runs, so its BMP file has 44
 * rows. Usage: MakeBenchSet NAME COUNT */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { LeadingRows = 4, Rows = 40, Width = 32 };

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const long count = atol(argv[2]);
  if (count < 1) return 2;
  char name[4096];
  snprintf(name, sizeof name, "%s.PCK", argv[1]);
  FILE *pck = fopen(name, "wb");
  snprintf(name, sizeof name, "%s.TAB", argv[1]);
  FILE *tab = fopen(name, "wb");
  if (pck == NULL || tab == NULL) return 1;
  uint32_t offset = 0;
  for (long n = 0; n < count; ++n) {
    const unsigned char entry[4] = {offset & 255, (offset >> 8) & 255, (offset >> 16) & 255, offset >> 24};
    fwrite(entry, 1, 4, tab);
    unsigned char code[2 + Rows * (2 + Width)];
    size_t length = 0;
    code[length++] = LeadingRows;
    int column = 0; /* where the walk stands in its row */
    for (int row = 0; row < Rows; ++row) {
      const int width = 12 + (int)((n + row) % 12);
      const int first = (Width - width) / 2;
      code[length++] = 254;
      code[length++] = (unsigned char)((row == 0 ? 0 : Width - column) + first);
      for (int i = 0; i < width; ++i) code[length++] = (unsigned char)((n * 7 + row * 3 + i) % 254);
      column = first + width;
    }
    code[length++] = 255;
    fwrite(code, 1, length, pck);
    offset += (uint32_t)length;
  }
  return fclose(pck) != 0 || fclose(tab) != 0;
}
