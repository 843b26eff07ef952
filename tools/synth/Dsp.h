#pragma once
// The building blocks of our sound synthesiser: seeded noise, filters, envelopes, a
// reverb, and the level tools that finish a clip. Everything is deterministic: the same
// program writes the same samples on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double pi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// xorshift64*: our own generator, so the numbers do not depend on the standard library.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ull;
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    double noise() { return 2.0 * uniform() - 1.0; }
};

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double g) { return 20.0 * std::log10(std::max(g, 1e-12)); }

// Raised-cosine fade from 0 to 1 over [0, 1].
inline double smoothStep(double x) { return x <= 0 ? 0.0 : x >= 1 ? 1.0 : 0.5 - 0.5 * std::cos(pi * x); }

// Attack, exponential decay toward a sustain level, release after `held` seconds.
inline double envelope(double t, double held, double attack, double decay, double sustain, double release) {
    if (t < 0) return 0.0;
    auto level = [&](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) return level(t);
    const double r = t - held;
    return r >= release * 6 ? 0.0 : level(held) * std::exp(-r / release);
}

// Robert Bristow-Johnson's biquads, transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    float process(float x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return static_cast<float>(y);
    }
    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad f;
        f.b0 = b0 / a0; f.b1 = b1 / a0; f.b2 = b2 / a0; f.a1 = a1 / a0; f.a2 = a2 / a0;
        return f;
    }
    static Biquad lowpass(double hz, double q, double rate) {
        const double w = 2 * pi * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
    }
    static Biquad highpass(double hz, double q, double rate) {
        const double w = 2 * pi * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
    }
    // Unity gain at the centre.
    static Biquad bandpass(double hz, double q, double rate) {
        const double w = 2 * pi * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
        return make(a, 0, -a, 1 + a, -2 * c, 1 - a);
    }
};

struct OnePoleLowpass {
    double k, z = 0;
    OnePoleLowpass(double hz, double rate) : k(1.0 - std::exp(-2 * pi * hz / rate)) {}
    float process(float x) { return static_cast<float>(z += k * (x - z)); }
};

// A filter run over a loop starts in the state the loop's end leaves it in, so the loop
// point has no seam: one pass to settle, the second kept.
template <class Filter>
void filterLooped(Buffer& x, Filter& f) {
    for (float s : x) f.process(s);
    for (float& s : x) s = f.process(s);
}

template <class Filter>
void filterOnce(Buffer& x, Filter& f) {
    for (float& s : x) s = f.process(s);
}

// Adds `src` into `out` from sample `at`; with `wrap`, what runs past the end comes in
// again at the start (how a loop's last notes ring into its first bar).
inline void addAt(Buffer& out, const Buffer& src, long at, double gain, bool wrap) {
    const long n = static_cast<long>(out.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long j = at + static_cast<long>(i);
        if (wrap) {
            j %= n;
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        out[j] += static_cast<float>(src[i] * gain);
    }
}

// A small mono Schroeder-Moorer reverb (the Freeverb layout): eight damped combs in
// parallel, four all-passes in series.
class Reverb {
public:
    Reverb(double rate, double roomSize, double damping) {
        static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int passes[] = {556, 441, 341, 225};
        const double scale = rate / 44100.0;
        for (int d : combs) combs_.push_back(Comb(static_cast<size_t>(d * scale), 0.7 + 0.28 * roomSize, damping));
        for (int d : passes) passes_.push_back(AllPass(static_cast<size_t>(d * scale)));
    }
    float process(float x) {
        double sum = 0;
        for (auto& c : combs_) sum += c.process(x * 0.015);
        float y = static_cast<float>(sum);
        for (auto& a : passes_) y = a.process(y);
        return y;
    }

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        double feedback, damp, store = 0;
        Comb(size_t n, double fb, double d) : line(std::max<size_t>(n, 1)), feedback(fb), damp(d) {}
        double process(double x) {
            const double out = line[pos];
            store = out * (1 - damp) + store * damp;
            line[pos] = static_cast<float>(x + store * feedback);
            pos = (pos + 1) % line.size();
            return out;
        }
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
        explicit AllPass(size_t n) : line(std::max<size_t>(n, 1)) {}
        float process(float x) {
            const float b = line[pos];
            line[pos] = x + b * 0.5f;
            pos = (pos + 1) % line.size();
            return b - x;
        }
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> passes_;
};

inline double peak(const Buffer& x) {
    double p = 0;
    for (float s : x) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

inline double rms(const Buffer& x) {
    double sum = 0;
    for (float s : x) sum += static_cast<double>(s) * s;
    return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

inline void scale(Buffer& x, double gain) {
    for (float& s : x) s = static_cast<float>(s * gain);
}

inline void normalisePeak(Buffer& x, double peakDb) {
    if (const double p = peak(x); p > 0) scale(x, dbToGain(peakDb) / p);
}

// Brings the average level to `rmsDb`, then rounds off the few peaks above `kneeDb` so
// none passes `ceilingDb`: the loud moments of music stay clean instead of clipping.
inline void master(Buffer& x, double rmsDb, double kneeDb, double ceilingDb) {
    if (const double r = rms(x); r > 0) scale(x, dbToGain(rmsDb) / r);
    const double knee = dbToGain(kneeDb), ceiling = dbToGain(ceilingDb), room = ceiling - knee;
    for (float& s : x) {
        const double a = std::fabs(s);
        if (a <= knee) continue;
        const double over = knee + room * std::tanh((a - knee) / room);
        s = static_cast<float>(s < 0 ? -over : over);
    }
}

// Short fades at both ends of a one-shot, so it starts and stops without a click.
inline void fadeEnds(Buffer& x, double rate, double inSeconds, double outSeconds) {
    const size_t in = std::min(x.size(), static_cast<size_t>(inSeconds * rate));
    const size_t out = std::min(x.size(), static_cast<size_t>(outSeconds * rate));
    for (size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(smoothStep(static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / out));
}

// Turns a loop so that it starts at the quietest zero crossing of its first `window`
// seconds: the first play of a loop then starts without a click (the loop point itself is
// seamless wherever it falls).
inline void startAtZeroCrossing(Buffer& x, double rate, double window = 0.005) {
    const size_t n = std::min(x.size(), static_cast<size_t>(window * rate));
    size_t best = 0;
    double bestLevel = x.empty() ? 0.0 : std::fabs(x[0]);
    for (size_t i = 1; i < n; ++i) {
        if ((x[i - 1] < 0) == (x[i] < 0)) continue;
        if (const double level = std::fabs(x[i]); level < bestLevel) {
            best = i;
            bestLevel = level;
        }
    }
    std::rotate(x.begin(), x.begin() + static_cast<long>(best), x.end());
}

inline Buffer silence(double seconds, double rate) { return Buffer(static_cast<size_t>(std::lround(seconds * rate)), 0.0f); }

} // namespace synth
