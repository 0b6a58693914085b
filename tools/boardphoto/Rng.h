// A small seeded random generator, so the board photograph comes out the same on every run.
#pragma once

#include <QtGlobal>

class Rng {
public:
    explicit Rng(quint64 seed) : state(seed) {}

    // splitmix64: the standard library's distributions differ between implementations,
    // so the mapping to numbers is done here by hand.
    quint64 next()
    {
        state += 0x9E3779B97F4A7C15ull;
        quint64 z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    int below(int count) { return int(uniform() * count); }

    // Irwin-Hall sum of four uniforms: close enough to a normal distribution for grain.
    double gauss()
    {
        const double sum = uniform() + uniform() + uniform() + uniform();
        return (sum - 2.0) * 1.7320508075688772;
    }

private:
    quint64 state;
};
