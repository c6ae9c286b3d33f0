/*
 * Opens one SDL OpenGL window with GLEW for the whole test program. A static state records the
 * first outcome, so later calls return it whatever size they ask for.
 */
#include "support/GLWindow.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdlib>
#include <cstdio>

bool GLWindow::open(int width, int height) {
    static int state = 0;  // 0 not tried, 1 open, -1 failed
    if (state != 0)
        return state == 1;
    // This is marked failed before trying, so every early return below leaves later calls failing
    // too.
    state = -1;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "GLWindow: no DISPLAY (run the GL tests under Xvfb)\n");
        return false;
    }
    // A loaded Xvfb now and then refuses a connection ("Couldn't open X11 display"): retry.
    int init = SDL_Init(SDL_INIT_VIDEO);
    // It tries up to ten more times, 100 ms apart, which is about a second of waiting at most.
    for (int attempt = 0; init != 0 && attempt < 10; ++attempt) {
        SDL_Delay(100);
        init = SDL_Init(SDL_INIT_VIDEO);
    }
    if (init != 0) {
        std::fprintf(stderr, "GLWindow: %s\n", SDL_GetError());
        return false;
    }
    std::atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL))
        return false;
    if (glewInit() != GLEW_OK)
        return false;
    state = 1;
    return true;
}
