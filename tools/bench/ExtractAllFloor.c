/* The floor under `glimmet x SET`: the least work x can do. The PCK file is
 * opened once; then per picture: the progress text in one write, the code
 * read with one positioned read, the BMP file created, written in one write
 * and closed (each file new), and "Done." with its line end in one more
 * write. No decoding. The TAB file's entries are 2 or 4 bytes, told apart
 * as GLIMMET tells them (a zero word after the first means 4 bytes).
 * Usage: ExtractAllFloor PCK TAB NAME-PREFIX ROWS
 * (each BMP file is NAME-PREFIX, the number in three digits or more, ".bmp"
 * with a header, a palette and ROWS rows of pixels; ROWS is a number, or a
 * file of one number per picture, the rows of each in turn) */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void say(const char *text, size_t length) { (void)!write(1, text, length); }

static unsigned char tab[1 << 20], code[1 << 16], bmp[1078 + 32 * 62], rowsOf[1 << 18];

/* Fills rowsOf with the rows of pictures 1 to count: the number given, or
 * the numbers of the file. False when a row count lies outside 1 to 62. */
static int ReadRows(const char *rows, long count) {
  char *end;
  const long all = strtol(rows, &end, 10);
  if (*end == '\0') {
    for (long n = 1; n <= count; ++n) rowsOf[n] = (unsigned char)all;
    return all >= 1 && all <= 62;
  }
  FILE *file = fopen(rows, "r");
  if (file == NULL) return 0;
  for (long n = 1; n <= count; ++n) {
    long value;
    if (fscanf(file, "%ld", &value) != 1 || value < 1 || value > 62) return 0;
    rowsOf[n] = (unsigned char)value;
  }
  return fclose(file) == 0;
}

int main(int argc, char **argv) {
  if (argc != 5) return 2;
  say("\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n", 40);

  const int pckFd = open(argv[1], O_RDONLY);
  struct stat pck;
  if (pckFd < 0 || fstat(pckFd, &pck) != 0) return 1;
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 1;
  const ssize_t tabLength = read(fd, tab, sizeof tab);
  close(fd);
  if (tabLength < 2) return 1;
  size_t width = 2;
  for (ssize_t i = 2; i + 2 <= tabLength; i += 2)
    if (tab[i] == 0 && tab[i + 1] == 0) width = 4;
  const long count = (long)((size_t)tabLength / width);
  if (count >= (long)sizeof rowsOf || !ReadRows(argv[4], count)) return 2;
  bmp[0] = 'B';
  bmp[1] = 'M';

  for (long n = 1; n <= count; ++n) {
    uint32_t start = 0, end = (uint32_t)pck.st_size;
    memcpy(&start, tab + width * (size_t)(n - 1), width);
    if (n < count) memcpy(&end, tab + width * (size_t)n, width);
    if (end < start || end - start > sizeof code) return 1;
    char name[4096], progress[4200];
    snprintf(name, sizeof name, "%s%03ld.bmp", argv[3], n);
    say(progress, (size_t)snprintf(progress, sizeof progress, "Writing %s ... ", name));
    if (pread(pckFd, code, end - start, start) != (ssize_t)(end - start)) return 1;
    const size_t bmpLength = 1078 + 32 * (size_t)rowsOf[n];
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bmp, bmpLength) != (ssize_t)bmpLength) return 1;
    close(fd);
    say("Done.\r\n", 7);
  }
  close(pckFd);
  return 0;
}
