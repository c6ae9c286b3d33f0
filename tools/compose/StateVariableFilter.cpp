/*
 * Solves a trapezoidal two-integrator loop: set turns cut-off and q into coefficients, and process
 * advances both integrator states one sample and returns the low, high or band output.
 */
#include "tools/compose/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

void StateVariableFilter::set(Kind kind, double cutoffHz, double q, double rate) {
    kind_ = kind;
    // The cut-off is held between 10 Hz and 0.49 of the rate; a cut-off of a quarter of the rate
    // gives g = tan(pi/4) = 1.
    const double g = std::tan(M_PI * std::clamp(cutoffHz, 10.0, rate * 0.49) / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float StateVariableFilter::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (kind_) {
    case Lowpass: return static_cast<float>(v2);
    case Highpass: return static_cast<float>(x - k_ * v1 - v2);
    default: return static_cast<float>(v1);
    }
}
