// The object into the G-buffer; its surface is made by geometry_texture_scroll.frag.
#include GeometryVertex.glsl
