// A bare SDL program for the focus smoke test: one window, "rk4t-bare-sdl", that reports each key
// pressed in it ("key 27" for the scan code of X) and quits on Escape. What SDL itself asks of the
// X server, without our backend, to set beside what our program asks.
#include <SDL.h>

#include <cstdio>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("no display: %s\n", SDL_GetError());
    return 4;
  }
  SDL_Window* window = SDL_CreateWindow("rk4t-bare-sdl", 40, 40, 200, 120, SDL_WINDOW_SHOWN);
  if (!window) {
    std::printf("no window: %s\n", SDL_GetError());
    return 4;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  SDL_Event e;
  // Ends after a minute whatever happens: a test that failed half-way leaves no program behind.
  const Uint32 end = SDL_GetTicks() + 60000;
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
    if (!SDL_WaitEventTimeout(&e, 1000)) continue;
    if (e.type == SDL_QUIT) break;
    if (e.type != SDL_KEYDOWN) continue;
    std::printf("key %d\n", static_cast<int>(e.key.keysym.scancode));
    std::fflush(stdout);
    if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
