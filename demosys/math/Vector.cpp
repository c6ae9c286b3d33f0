#include "demosys/math/Vector.h"

// The sizes the engine uses, compiled once here.
template class Vector<float, 2>;
template class Vector<float, 3>;
template class Vector<float, 4>;
