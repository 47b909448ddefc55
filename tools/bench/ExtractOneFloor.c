/* The floor under `glimmet e SET NUMBER BMP`: the same files opened, read,
 * created and written, and the same console texts, with no decoding. The
 * TAB file is read whole and holds 4-byte offsets; the picture's bytes are
 * read and its BMP file gets a header, a palette and 62 rows of pixels.
 * Usage: ExtractOneFloor PCK TAB NUMBER BMP */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void say(const char *text) { (void)!write(1, text, strlen(text)); }

int main(int argc, char **argv) {
  if (argc != 5) return 2;
  static unsigned char tab[1 << 20], code[1 << 16], bmp[1078 + 32 * 62];
  say("\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n");
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 1;
  ssize_t tabLength = read(fd, tab, sizeof tab);
  close(fd);
  long number = atol(argv[3]);
  if (tabLength < 4 * (number + 1)) return 1;
  uint32_t start, end;
  memcpy(&start, tab + 4 * (number - 1), 4);
  memcpy(&end, tab + 4 * number, 4);
  if (end < start || end - start > sizeof code) return 1;

  char progress[4096] = "Writing ";
  strncat(progress, argv[4], sizeof progress - 20);
  strcat(progress, " ... ");
  say(progress);
  fd = open(argv[1], O_RDONLY);
  if (fd < 0 || lseek(fd, start, SEEK_SET) != (off_t)start || read(fd, code, end - start) != (ssize_t)(end - start))
    return 1;
  close(fd);
  bmp[0] = 'B';
  bmp[1] = 'M';
  fd = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || write(fd, bmp, sizeof bmp) != (ssize_t)sizeof bmp) return 1;
  close(fd);
  say("Done.\r\n");
  return 0;
}
