#pragma once
// Stateless helpers for the screen-covering quads of post-processing. Each quad is one immediate
// mode GL_QUADS, counter-clockwise: top-left with texture coordinate (0,1), bottom-left (0,0),
// bottom-right (1,0), top-right (1,1).
class Geometry {
public:
    Geometry() = delete;

    // x and y from −1 to 1 under the current matrices.
    static void drawUnitQuad();
    // drawUnitQuad between PushAllMatices and PopAllMatrices: covers the whole viewport.
    static void drawUnitQuadFullscreen();
    // x and y from −s to s under the current matrices.
    static void drawQuadScaled(float s);

    // Pushes the projection matrix and loads the identity, then the same for the modelview
    // matrix, which stays selected.
    static void PushAllMatices();
    // Pops the projection matrix, then the modelview matrix, which stays selected.
    static void PopAllMatrices();

    // Identity matrices for the draws of one scope: PushAllMatices on construction;
    // PopAllMatrices and then the caller's matrix mode again on destruction.
    class IdentityScope {
    public:
        IdentityScope();
        ~IdentityScope();
        IdentityScope(const IdentityScope&) = delete;
        IdentityScope& operator=(const IdentityScope&) = delete;

    private:
        int matrixMode;
    };
};
