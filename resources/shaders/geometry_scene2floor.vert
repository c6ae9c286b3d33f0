// The object into the G-buffer; its surface is made by geometry_scene2floor.frag.
#include GeometryVertex.glsl
