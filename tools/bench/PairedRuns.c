/* Times two commands in turn, A B A B ..., and prints the ratio A/B of the
 * wall times taken pair by pair (min, median, max) with each command's
 * median time. Each run's standard output goes to /dev/null; a run that does
 * not end with status 0 stops the measurement. Before each run of A (and of
 * B) the shell command PREPARE-A (PREPARE-B) runs, untimed, unless it is
 * empty. One pair runs first as a warm-up and is not counted.
 * Usage: PairedRuns PAIRS PREPARE-A PREPARE-B -- A [ARG ...] -- B [ARG ...] */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Seconds that one run of argv took. */
static double TimeRun(char **argv, const char *prepare) {
  if (prepare[0] != '\0' && system(prepare) != 0) {
    fprintf(stderr, "PairedRuns: preparing failed: %s\n", prepare);
    exit(1);
  }
  const double start = Now();
  const pid_t child = fork();
  if (child < 0) {
    perror("PairedRuns: fork");
    exit(1);
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "PairedRuns: %s did not end with status 0\n", argv[0]);
    exit(1);
  }
  return Now() - start;
}

static int Compare(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double Median(double *values, int count) {
  qsort(values, (size_t)count, sizeof *values, Compare);
  return count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char **argv) {
  if (argc < 8 || strcmp(argv[4], "--") != 0) {
    fprintf(stderr, "usage: PairedRuns PAIRS PREPARE-A PREPARE-B -- A [ARG ...] -- B [ARG ...]\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  char **a = argv + 5, **b = NULL;
  for (int i = 5; i < argc; ++i)
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      b = argv + i + 1;
      break;
    }
  if (pairs < 1 || b == NULL || b[0] == NULL) {
    fprintf(stderr, "PairedRuns: needs a count of pairs and two commands\n");
    return 2;
  }
  double *ratios = malloc(sizeof(double) * (size_t)pairs), *timesA = malloc(sizeof(double) * (size_t)pairs),
         *timesB = malloc(sizeof(double) * (size_t)pairs);
  if (ratios == NULL || timesA == NULL || timesB == NULL) return 1;
  TimeRun(a, argv[2]);
  TimeRun(b, argv[3]);
  for (int i = 0; i < pairs; ++i) {
    timesA[i] = TimeRun(a, argv[2]);
    timesB[i] = TimeRun(b, argv[3]);
    ratios[i] = timesA[i] / timesB[i];
  }
  const double medianA = Median(timesA, pairs), medianB = Median(timesB, pairs);
  const double median = Median(ratios, pairs);
  printf("A %.2f ms, B %.2f ms (medians); A/B min %.3f, median %.3f, max %.3f (%d pairs)\n", medianA * 1e3,
         medianB * 1e3, ratios[0], median, ratios[pairs - 1], pairs);
  return 0;
}
