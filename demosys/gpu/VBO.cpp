/*
 * Holds one interleaved float vertex buffer and an optional buffer of triangle indices, and draws
 * them through fixed-function client arrays. The setters upload static data and record the layout.
 * bindBuffers points the position, normal and texcoord arrays at offsets inside each vertex.
 * drawCall draws indexed when any triangles were set and as plain arrays otherwise, and
 * releaseBuffers undoes the client state. drawInstanced issues only the draw call, so the caller
 * must bind and release around it.
 */
#include "demosys/gpu/VBO.h"

#include <GL/glew.h>

namespace {
// Turns a byte offset into the pointer form that the GL pointer and draw calls take while a buffer
// is bound.
const GLvoid* offset(int bytes) {
    return reinterpret_cast<const GLvoid*>(static_cast<std::size_t>(bytes));
}

// Uploads size bytes into buffer (created on first use) as static data bound on target.
void upload(GLuint& buffer, GLenum target, GLsizeiptr size, const void* data) {
    // A second upload reuses the existing buffer name, and glBufferData replaces its storage at
    // the new size.
    if (buffer == 0)
        glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, size, data, GL_STATIC_DRAW);
    // The target is unbound right after the upload, so later pointer or draw calls do not pick
    // this buffer up by accident.
    glBindBuffer(target, 0);
}
}  // namespace

VBO::~VBO() {
    if (vertexBuffer)
        glDeleteBuffers(1, &vertexBuffer);
    if (elementBuffer)
        glDeleteBuffers(1, &elementBuffer);
}

void VBO::setVertexBuffer(int count, int positions, int normals, int texcoords, float* data) {
    vertexCount = count;
    positionComponents = positions;
    normalComponents = normals;
    texcoordComponents = texcoords;
    // Strides count 4-byte floats. With 3 position, 3 normal and 2 texcoord components, the stride
    // is 32 bytes, normals start at byte 12 and texcoords at byte 24.
    stride = 4 * (positions + normals + texcoords);
    // count is widened before the multiply, so the byte size is computed in GLsizeiptr rather than
    // int.
    upload(vertexBuffer, GL_ARRAY_BUFFER, GLsizeiptr(count) * stride, data);
}

void VBO::setElementBuffer(int triangles, unsigned* indices) {
    triangleCount = triangles;
    // Each triangle is three 4-byte indices, 12 bytes, which matches the GL_UNSIGNED_INT type used
    // by drawCall.
    upload(elementBuffer, GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangles) * 12, indices);
}

void VBO::bindBuffers() {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexPointer(positionComponents, GL_FLOAT, stride, offset(0));
    glEnableClientState(GL_VERTEX_ARRAY);
    if (normalComponents > 0) {
        // glNormalPointer takes no component count and always reads three floats. normalComponents
        // only shifts the offsets and the stride.
        glNormalPointer(GL_FLOAT, stride, offset(4 * positionComponents));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (texcoordComponents > 0) {
        // Texture coordinates feed unit 0's client array, so that unit is selected before the
        // pointer is set.
        glClientActiveTexture(GL_TEXTURE0);
        glTexCoordPointer(texcoordComponents, GL_FLOAT, stride, offset(4 * (positionComponents + normalComponents)));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Without triangles no element buffer is bound, and drawCall falls back to glDrawArrays over
    // vertexCount.
    if (triangleCount > 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
}

void VBO::releaseBuffers() {
    glDisableClientState(GL_VERTEX_ARRAY);
    if (normalComponents > 0)
        glDisableClientState(GL_NORMAL_ARRAY);
    if (texcoordComponents > 0) {
        glClientActiveTexture(GL_TEXTURE0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Unbind the array buffer for non-indexed meshes too: a buffer left bound would turn later
    // client-memory vertex pointers into offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (triangleCount > 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VBO::drawCall(unsigned indexedMode, unsigned arrayMode) {
    if (triangleCount > 0)
        glDrawElements(indexedMode, 3 * triangleCount, GL_UNSIGNED_INT, offset(0));
    else
        glDrawArrays(arrayMode, 0, vertexCount);
}

void VBO::draw() {
    bindBuffers();
    drawCall(GL_TRIANGLES, GL_TRIANGLES);
    releaseBuffers();
}

void VBO::drawWireframe() {
    bindBuffers();
    drawCall(GL_LINES, GL_LINE_LOOP);
    releaseBuffers();
}

// This issues only the draw call: nothing is bound or released, so bindBuffers must already have
// run and releaseBuffers must follow.
void VBO::drawInstanced() {
    drawCall(GL_TRIANGLES, GL_TRIANGLES);
}

bool VBO::validateBuffer(unsigned target, unsigned buffer) {
    // Name 0, or a name that is not a buffer, returns false before any binding is touched.
    if (buffer == 0 || !glIsBuffer(buffer))
        return false;
    GLenum bindingQuery = target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING;
    GLint previous = 0, size = 0;
    glGetIntegerv(bindingQuery, &previous);
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    // The previous binding is restored, so the check leaves GL state as it found it. The result is
    // true only when storage of more than 0 bytes exists.
    glBindBuffer(target, previous);
    return size > 0;
}
