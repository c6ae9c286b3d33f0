// The object into the G-buffer; its surface is made by geometry_volumeter1.frag.
#include GeometryVertex.glsl
