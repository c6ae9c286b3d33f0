#pragma once
// A two-pole state-variable filter (trapezoidal integration), stable under fast cut-off changes,
// so automation can move it every few samples.
class StateVariableFilter {
public:
    enum Kind { Lowpass, Highpass, Bandpass };

    void set(Kind kind, double cutoffHz, double q, double rate);
    float process(float x);
    void reset() { ic1_ = ic2_ = 0; }

private:
    Kind kind_ = Lowpass;
    double k_ = 1.4142, a1_ = 1, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};
