#pragma once
// Fixed-size vector of N components, a plain value type. The components are public and named
// x, y, z, w in that order (N = 2, 3, 4); they are laid out as N consecutive T so that data()
// can be handed to GL (glUniform3fv, glVertex3fv) unchanged.
//
//   Vector<float,3> d = centre - eye;
//   d.normalize();
//   Vector<float,3> side = cross(up, d);
#include <cmath>
#include <type_traits>

template <typename T, int N>
struct VectorComponents;

template <typename T>
struct VectorComponents<T, 2> {
    T x = 0, y = 0;
};

template <typename T>
struct VectorComponents<T, 3> {
    T x = 0, y = 0, z = 0;
};

template <typename T>
struct VectorComponents<T, 4> {
    T x = 0, y = 0, z = 0, w = 0;
};

template <typename T, int N>
class Vector : public VectorComponents<T, N> {
public:
    // All components zero.
    Vector() = default;

    // One value per component, in x, y, z, w order: Vector<float,3>(1, 2, 3) or {1, 2, 3}.
    template <typename... A, typename = std::enable_if_t<sizeof...(A) == N>>
    Vector(A... values) {
        T list[] = {static_cast<T>(values)...};
        for (int i = 0; i < N; ++i)
            (*this)[i] = list[i];
    }

    T* data() { return &this->x; }
    const T* data() const { return &this->x; }
    T& operator[](int i) { return data()[i]; }
    const T& operator[](int i) const { return data()[i]; }

    Vector& operator+=(const Vector& b);
    Vector& operator-=(const Vector& b);
    Vector& operator*=(T s);
    Vector operator+(const Vector& b) const { return Vector(*this) += b; }
    Vector operator-(const Vector& b) const { return Vector(*this) -= b; }
    Vector operator*(T s) const { return Vector(*this) *= s; }
    Vector operator-() const { return Vector(*this) *= T(-1); }
    bool operator==(const Vector& b) const;
    bool operator!=(const Vector& b) const { return !(*this == b); }

    T dot(const Vector& b) const;
    T length() const { return std::sqrt(dot(*this)); }

    // Divides every component by the length. A zero vector stays zero rather than turning
    // into NaNs that would spread through every matrix built from it.
    Vector& normalize();
};

static_assert(sizeof(Vector<float, 3>) == 3 * sizeof(float) && std::is_standard_layout_v<Vector<float, 3>>,
              "components must be packed for GL");

template <typename T, int N>
Vector<T, N> operator*(T s, const Vector<T, N>& v) {
    return v * s;
}

// Right-handed cross product a × b.
template <typename T>
Vector<T, 3> cross(const Vector<T, 3>& a, const Vector<T, 3>& b) {
    return Vector<T, 3>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <typename T, int N>
Vector<T, N>& Vector<T, N>::operator+=(const Vector& b) {
    for (int i = 0; i < N; ++i)
        (*this)[i] += b[i];
    return *this;
}

template <typename T, int N>
Vector<T, N>& Vector<T, N>::operator-=(const Vector& b) {
    for (int i = 0; i < N; ++i)
        (*this)[i] -= b[i];
    return *this;
}

template <typename T, int N>
Vector<T, N>& Vector<T, N>::operator*=(T s) {
    for (int i = 0; i < N; ++i)
        (*this)[i] *= s;
    return *this;
}

template <typename T, int N>
bool Vector<T, N>::operator==(const Vector& b) const {
    for (int i = 0; i < N; ++i)
        if ((*this)[i] != b[i])
            return false;
    return true;
}

template <typename T, int N>
T Vector<T, N>::dot(const Vector& b) const {
    T sum = 0;
    for (int i = 0; i < N; ++i)
        sum += (*this)[i] * b[i];
    return sum;
}

template <typename T, int N>
Vector<T, N>& Vector<T, N>::normalize() {
    T len = length();
    if (len > 0)
        for (int i = 0; i < N; ++i)
            (*this)[i] /= len;
    return *this;
}

extern template class Vector<float, 2>;
extern template class Vector<float, 3>;
extern template class Vector<float, 4>;
