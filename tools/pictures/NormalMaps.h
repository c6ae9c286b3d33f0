#pragma once
// The three tiling normal maps of the scenes, each derived from a height field drawn for it:
// poured concrete, asphalt and a floor of square tiles; and the colour of the concrete and the
// asphalt from the same heights, tiling alike. Normals are in tangent space, +Z out of
// the surface, +X to the right and +Y towards the top of the picture (the t direction), packed
// as n * 0.5 + 0.5 in RGB.
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Field.h"
#include "tools/pictures/Picture.h"

class NormalMaps {
public:
    // Concrete2048NormalMap (1024 square: the name is the scene's, the size what the screen
    // needs), asphaltNormalMap and FloorTileNormals (512 square); HallConcrete (1024) and
    // HallAsphalt (512), the colours of the speaker hall.
    void draw(const PictureSink& sink) const;

    // The normal map of a tiling height field; `strength` scales the slopes.
    static Canvas fromHeight(const Field& height, float strength);

private:
    // The height field rescaled to 0..1, shaded from `low` to `high`.
    static Canvas colourFromHeight(Field height, const Colour& low, const Colour& high);
    static Field concrete(int size);
    static Field asphalt(int size);
    static Field floorTiles(int size);
};
