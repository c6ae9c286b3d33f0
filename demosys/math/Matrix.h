#pragma once
// 4×4 matrix value in OpenGL's column-major order: element i is row i mod 4, column i div 4, and
// elements 12, 13, 14 hold the translation. data() goes to glLoadMatrixf, glMultMatrixf and
// glUniformMatrix4fv unchanged. A default-made matrix is the identity.
//
//   Matrix<float,4,4,16> world = parent.mult(local);      // local applies to vectors first
//   glLoadMatrixf(world.data());
#include "demosys/math/Vector.h"

template <typename T, int Rows, int Cols, int Size>
class Matrix {
    static_assert(Rows == 4 && Cols == 4 && Size == 16, "only the 4x4 column-major matrix exists");

public:
    Matrix();
    // Copies 16 values in column-major order (as read with glGetFloatv).
    explicit Matrix(const T* values);

    static Matrix translation(const Vector<T, 3>& t);
    static Matrix scaling(const Vector<T, 3>& s);
    // Right-handed rotations about the axes, as glRotate (angles in radians).
    static Matrix rotationX(T radians);
    static Matrix rotationY(T radians);
    static Matrix rotationZ(T radians);
    // The view from eye toward centre: rows s, u and −d, where d = normalised(centre − eye),
    // s = normalised(up × d) and u = normalised(s × d), then a translation by −eye. With these
    // cross-product orders an up of (0, −1, 0) gives the upright view (y up on screen).
    static Matrix lookAt(const Vector<T, 3>& eye, const Vector<T, 3>& centre, const Vector<T, 3>& up);

    T* data() { return m; }
    const T* data() const { return m; }
    T& operator[](int i) { return m[i]; }
    const T& operator[](int i) const { return m[i]; }
    T& at(int row, int col) { return m[col * 4 + row]; }
    const T& at(int row, int col) const { return m[col * 4 + row]; }

    // this × b: b is applied to vectors first, as glMultMatrixf(b) on top of this.
    Matrix mult(const Matrix& b) const;
    Matrix operator*(const Matrix& b) const { return mult(b); }

    // The upper-left 3×3 part times v; the translation is ignored.
    Vector<T, 3> transformVector(const Vector<T, 3>& v) const;

    // Inverse of a rigid transform (rotation and translation only): the transposed rotation and
    // the translation −Rᵀ·t. Wrong for matrices with scale or shear.
    Matrix getInverse() const;

    Vector<T, 3> getTranslation() const { return Vector<T, 3>(m[12], m[13], m[14]); }
    void setTranslation(const Vector<T, 3>& t);

private:
    // Turns axis a toward axis b by the angle; the other axes stay.
    static Matrix planeRotation(int a, int b, T radians);

    T m[Size];
};

extern template class Matrix<float, 4, 4, 16>;
