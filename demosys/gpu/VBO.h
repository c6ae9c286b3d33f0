#pragma once
// The GPU copy of one mesh: an interleaved vertex array (position, then normal, then texture
// coordinate floats per record, tightly packed) in a static array buffer, optionally a triangle
// index list (three unsigned 32-bit indices each) in an element buffer, with the mesh's name, id
// and object-space bounding box. Drawn through the fixed-function client arrays, which GLSL 1.10
// shaders read as gl_Vertex, gl_Normal and gl_MultiTexCoord0.
//
// Owned by the scene whose objects use it; the destructor deletes both GL buffers, so a VBO is
// never copied. Between bindBuffers() and releaseBuffers() the client-array state belongs to it:
//
//   mesh->bindBuffers();
//   for (each instance) { glPushMatrix(); glMultMatrixf(m); mesh->drawInstanced(); glPopMatrix(); }
//   mesh->releaseBuffers();
#include <string>

#include "demosys/math/Vector.h"

class VBO {
public:
    VBO() = default;
    ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    // Uploads count records of (position + normal + texcoord components) floats from data; a
    // component count of 0 means the stream is absent. The caller keeps data.
    void setVertexBuffer(int count, int positionComponents, int normalComponents, int texcoordComponents,
                         float* data);
    // Uploads triangles × 3 indices; afterwards the mesh draws indexed.
    void setElementBuffer(int triangles, unsigned* indices);

    void bindBuffers();
    // Disables the client arrays and unbinds the buffers.
    void releaseBuffers();
    // bindBuffers, the draw call, releaseBuffers.
    void draw();
    // As draw, with GL_LINES over the index list, or one GL_LINE_LOOP through all vertices.
    void drawWireframe();
    // The draw call alone, between the caller's bindBuffers and releaseBuffers.
    void drawInstanced();

    // Whether buffer is a buffer object holding data. target is GL_ARRAY_BUFFER or
    // GL_ELEMENT_ARRAY_BUFFER; its previous binding is restored.
    bool validateBuffer(unsigned target, unsigned buffer);

    unsigned getUniqueID() const { return uniqueID; }
    void setUniqueID(unsigned id) { uniqueID = id; }
    Vector<float, 3> getBBoxMin() const { return bboxMin; }
    void setBBoxMin(Vector<float, 3> v) { bboxMin = v; }
    Vector<float, 3> getBBoxMax() const { return bboxMax; }
    void setBBoxMax(Vector<float, 3> v) { bboxMax = v; }
    std::string getName() const { return name; }
    void setName(std::string n) { name = std::move(n); }

    int getVertexCount() const { return vertexCount; }
    int getTriangleCount() const { return triangleCount; }
    int getStride() const { return stride; }

private:
    void drawCall(unsigned indexedMode, unsigned arrayMode);

    unsigned uniqueID = 0;
    unsigned vertexBuffer = 0;
    unsigned elementBuffer = 0;
    int vertexCount = 0;
    int triangleCount = 0;
    int positionComponents = 0;
    int normalComponents = 0;
    int texcoordComponents = 0;
    int stride = 0;
    Vector<float, 3> bboxMin;
    Vector<float, 3> bboxMax;
    std::string name;
};
