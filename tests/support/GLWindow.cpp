#include "support/GLWindow.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdlib>
#include <cstdio>

bool GLWindow::open(int width, int height) {
    static int state = 0;  // 0 not tried, 1 open, -1 failed
    if (state != 0)
        return state == 1;
    state = -1;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "GLWindow: no DISPLAY (run the GL tests under Xvfb)\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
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
