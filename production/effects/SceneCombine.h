#pragma once
// The last pass of a deferred scene: the G-buffer's colour lit by the light buffer, as each
// material's row asks, drawn as a full-screen quad into the framebuffer bound now. With `depth`
// the shader also gets the G-buffer's depth (the fog combine).
class DeferredRenderer;
class Shader;

void combineScene(DeferredRenderer* renderer, Shader* combine, bool depth = false);
