// The smallest SDL program that shows a window: video up, a window and a
// renderer, one cleared frame presented, then out. What the app's window
// start-up is compared with (ProcessBench.cpp).
#include <SDL.h>

#include <cstdio>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "trivial_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "trivial_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 32, 36, 44, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // The line the app logs at the same point (ProcessBench.cpp waits for it).
    std::fprintf(stderr, "first frame shown %u ms after the video started\n", SDL_GetTicks());
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
