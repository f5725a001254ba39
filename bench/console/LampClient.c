/* The least an X program can do to animate a status lamp: a bare Xlib client with one 20x20 window
 * whose square changes colour at the pace of the console's receive lamp (a 100 ms tick counting
 * 0 .. 10, a frame on every tick divisible by DELAY + 1), each frame put from client memory as the
 * console puts its pixels. It sleeps in poll() on the X connection between frames.
 *
 *   lamp_client SECONDS DELAY [LINES [LINES_A_PAGE]]
 *
 * With LINES, each frame also reads LINES 64-byte lines of its own memory, LINES_A_PAGE (1 .. 64,
 * 1 when not given) on each page, in an order the processor cannot guess: what touching that much
 * more memory a frame costs on the machine, beside the least, and how much of it is the pages.
 *
 * It opens $DISPLAY, maps its window, prints "ready" and waits for a line on standard input; then it
 * animates for SECONDS and prints what that cost it (this process, user and system):
 *   cpu_seconds=... wakeups=... wall_seconds=... frames=...
 * wakeups are voluntary context switches: each time it slept and was woken. Its window stays until
 * standard input ends: the program it runs beside is measured a little longer than the client, and
 * a window going away in that time would expose it and hand it the keyboard. Nor does the window
 * take the keyboard when it comes: a window manager gives it none (a lamp needs none). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

enum { kSide = 20, kTickMs = 100, kTicksInCycle = 11 };

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double CpuSeconds(const struct rusage* r) {
  return (double)(r->ru_utime.tv_sec + r->ru_stime.tv_sec) + (double)(r->ru_utime.tv_usec + r->ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    fprintf(stderr, "usage: lamp_client SECONDS DELAY [LINES [LINES_A_PAGE]]\n");
    return 2;
  }
  const double seconds = atof(argv[1]);
  const int step = atoi(argv[2]) + 1;
  const long lines = argc >= 4 ? atol(argv[3]) : 0;
  const long perPage = argc == 5 ? atol(argv[4]) : 1;
  if (seconds <= 0 || step < 1 || lines < 0 || lines > 1000000 || perPage < 1 || perPage > 64) {
    fprintf(stderr, "lamp_client: bad arguments\n");
    return 2;
  }
  /* Line i on page i / perPage, at another place in it than its neighbours; written once, so every
   * page is there. Read in a shuffled order, so no prefetch brings the next line ahead of its read. */
  const long pages = (lines + perPage - 1) / perPage;
  volatile unsigned char* memory = lines ? calloc((size_t)pages, 4096) : NULL;
  size_t* order = lines ? malloc((size_t)lines * sizeof *order) : NULL;
  if (lines && (!memory || !order)) {
    fprintf(stderr, "lamp_client: out of memory\n");
    return 1;
  }
  for (long i = 0; i < lines; ++i) order[i] = (size_t)(i / perPage) * 4096 + (size_t)((i * 37 + i / perPage) % 64) * 64;
  uint32_t seed = 12345;
  for (long i = lines - 1; i > 0; --i) {
    seed = seed * 1664525u + 1013904223u;
    const long j = (long)(seed % (uint32_t)(i + 1));
    const size_t t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  for (long i = 0; i < lines; ++i) memory[order[i]] = 1;
  unsigned read = 0;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "lamp_client: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kSide, kSide, 0, 0,
                                      WhitePixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XWMHints* hints = XAllocWMHints();
  if (hints) {
    hints->flags = InputHint;
    hints->input = False;
    XSetWMHints(display, window, hints);
    XFree(hints);
  }
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, NULL);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  static uint32_t pixels[kSide * kSide];
  XImage* image = XCreateImage(display, visual, (unsigned)depth, ZPixmap, 0, (char*)pixels, kSide, kSide, 32, 0);
  if (!image) {
    fprintf(stderr, "lamp_client: cannot make the image\n");
    return 1;
  }
  /* Two frames: the lamp lit and dark. */
  const uint32_t colours[2] = {0x0000C000, 0x00606060};
  int frame = 0;
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != Expose);

  printf("ready\n");
  fflush(stdout);
  char line[16];
  if (!fgets(line, sizeof line, stdin)) return 1;

  const int fd = ConnectionNumber(display);
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  const double start = Seconds();
  int tick = 0, frames = 0;
  double next = start;
  for (;;) {
    /* The next tick with a frame. */
    do {
      next += kTickMs / 1000.0;
      if (++tick >= kTicksInCycle) tick = 0;
    } while (tick % step != 0);
    if (next - start > seconds) break;
    for (;;) {
      while (XPending(display)) XNextEvent(display, &event); /* exposures: the next frame repaints */
      const double now = Seconds();
      if (now >= next) break;
      struct pollfd p = {fd, POLLIN, 0};
      poll(&p, 1, (int)((next - now) * 1000.0 + 0.999));
    }
    for (long i = 0; i < lines; ++i) read += memory[order[i]];
    frame ^= 1;
    for (int i = 0; i < kSide * kSide; ++i) pixels[i] = colours[frame];
    XPutImage(display, window, gc, image, 0, 0, 0, 0, kSide, kSide);
    XFlush(display);
    ++frames;
  }
  const double wall = Seconds() - start;
  getrusage(RUSAGE_SELF, &after);
  printf("cpu_seconds=%.6f wakeups=%ld wall_seconds=%.6f frames=%d\n", CpuSeconds(&after) - CpuSeconds(&before),
         after.ru_nvcsw - before.ru_nvcsw, wall, frames);
  (void)read; /* the reads are volatile: they happen whatever is made of them */
  fflush(stdout);
  while (fgets(line, sizeof line, stdin)) {
  }
  free((void*)memory);
  free(order);
  image->data = NULL; /* static pixels */
  XDestroyImage(image);
  XFreeGC(display, gc);
  XCloseDisplay(display);
  return 0;
}
