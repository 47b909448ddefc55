/* The floor under `glimmet x SET`: the least work x can do. The PCK file is
 * opened once; then per picture: the progress text in one write, the code
 * read with one positioned read, the BMP file created, written in one write
 * and closed (each file new), and "Done." with its line end in one more
 * write. No decoding. The TAB file holds 4-byte offsets.
 * Usage: ExtractAllFloor PCK TAB NAME-PREFIX ROWS
 * (each BMP file is NAME-PREFIX, the number in three digits or more, ".bmp"
 * with a header, a palette and ROWS rows of pixels) */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void say(const char *text, size_t length) { (void)!write(1, text, length); }

int main(int argc, char **argv) {
  if (argc != 5) return 2;
  static unsigned char tab[1 << 20], code[1 << 16], bmp[1078 + 32 * 62];
  const long rows = atol(argv[4]);
  if (rows < 1 || rows > 62) return 2;
  say("\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n", 40);

  const int pckFd = open(argv[1], O_RDONLY);
  struct stat pck;
  if (pckFd < 0 || fstat(pckFd, &pck) != 0) return 1;
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 1;
  const ssize_t tabLength = read(fd, tab, sizeof tab);
  close(fd);
  if (tabLength < 4) return 1;
  const long count = tabLength / 4;
  bmp[0] = 'B';
  bmp[1] = 'M';
  const size_t bmpLength = 1078 + 32 * (size_t)rows;

  for (long n = 1; n <= count; ++n) {
    uint32_t start, end = (uint32_t)pck.st_size;
    memcpy(&start, tab + 4 * (n - 1), 4);
    if (n < count) memcpy(&end, tab + 4 * n, 4);
    if (end < start || end - start > sizeof code) return 1;
    char name[4096], progress[4200];
    snprintf(name, sizeof name, "%s%03ld.bmp", argv[3], n);
    say(progress, (size_t)snprintf(progress, sizeof progress, "Writing %s ... ", name));
    if (pread(pckFd, code, end - start, start) != (ssize_t)(end - start)) return 1;
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bmp, bmpLength) != (ssize_t)bmpLength) return 1;
    close(fd);
    say("Done.\r\n", 7);
  }
  close(pckFd);
  return 0;
}
