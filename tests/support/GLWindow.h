#pragma once

// One SDL 1.2 OpenGL window for a whole GL test program, opened on first use with GLEW
// initialised. Tests run under Xvfb (llvmpipe); without a display, open() fails the test.
class GLWindow {
public:
    // Opens the window once (width x height, 32-bit colour, depth 24, stencil 8); later calls
    // return the same result. False when SDL or GLEW could not start.
    static bool open(int width = 640, int height = 360);
};
