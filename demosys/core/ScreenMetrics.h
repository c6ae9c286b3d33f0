#pragma once
// The output surface: resolution, quality level, fullscreen, multisampling and vertical sync as
// chosen in the launcher (and adjusted by the production), plus the letterboxed 16:9 viewport and
// the perspective projection derived from them. A plain value: the entry point keeps one on its
// stack for the whole run and KRVDemosys::screenMetrics points at it once the window is open.
#include "demosys/math/Matrix.h"

class ScreenMetrics {
public:
    ScreenMetrics();

    int quality;  // 0 "Low" .. 3 "Ultra"; written directly by the entry point

    void setResolution(int w, int h) { width = w; height = h; }
    int getWidth() { return width; }
    int getHeight() { return height; }
    void setFullscreen(bool f) { fullscreen = f; }
    bool isFullscreen() { return fullscreen; }
    void setFullscreenOverride(bool o) { fullscreenOverride = o; }
    bool getFullScreenOverride() { return fullscreenOverride; }
    void setFSAASamples(int s) { fsaaSamples = s; }
    int getFSAASamples() { return fsaaSamples; }
    void setVSync(bool v) { vsync = v; }
    bool getVSync() { return vsync; }
    void setVSyncOverride(bool o) { vsyncOverride = o; }
    bool getVSyncOverride() { return vsyncOverride; }
    void setNear(float n) { nearPlane = n; }
    float getNear() { return nearPlane; }
    void setFar(float f) { farPlane = f; }
    float getFar() { return farPlane; }

    // Viewport as the window's width at 16:9, centred vertically (cropped when the window is wider).
    void initView();
    // A resized window: store the new size and recompute the viewport.
    void resize(int w, int h);
    // Projection from field of view, aspect, near and far.
    void updateMatrix();
    // Applies viewport and projection to GL; leaves the model-view matrix selected.
    void setView();
    Matrix<float, 4, 4, 16> getProjectionMatrix() { return Matrix<float, 4, 4, 16>(projection); }

    int getViewportX() { return viewportX; }
    int getViewportY() { return viewportY; }
    int getViewportWidth() { return viewportWidth; }
    int getViewportHeight() { return viewportHeight; }
    float getAspect() { return aspect; }
    float getFieldOfView() { return fieldOfView; }

private:
    int height;
    int width;
    float fieldOfView;
    float projection[16];  // column-major
    int viewportX, viewportY, viewportHeight, viewportWidth;
    float aspect;
    bool fullscreen;
    bool fullscreenOverride;
    int fsaaSamples;
    bool vsync;
    bool vsyncOverride;
    float horizontalFactor, verticalFactor;
    float nearPlane, farPlane;
};
