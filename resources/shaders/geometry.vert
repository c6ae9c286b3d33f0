// The object into the G-buffer; its surface is made by geometry.frag.
#include GeometryVertex.glsl
