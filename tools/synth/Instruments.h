#pragma once
// The music's instruments, each rendering one note into its own buffer: soft timbres
// built from a few sine partials (additive and FM synthesis), and gentle drums.
#include <cmath>

#include "Dsp.h"

namespace synth {

// A sine oscillator by complex rotation: one multiply per sample instead of a sin().
struct Phasor {
    double re, im, cr, ci;
    int n = 0;
    Phasor(double hz, double rate, double phase = 0)
        : re(std::cos(phase)), im(std::sin(phase)), cr(std::cos(2 * pi * hz / rate)), ci(std::sin(2 * pi * hz / rate)) {}
    double next() {
        const double s = im, r = re * cr - im * ci;
        im = re * ci + im * cr;
        re = r;
        if (++n % 1024 == 0) {
            const double k = 1.0 / std::sqrt(re * re + im * im);
            re *= k;
            im *= k;
        }
        return s;
    }
};

// Electric piano: a sine carrier phase-modulated at its own frequency, the modulation
// fading after the strike (bright attack, round body), with a slightly detuned twin for
// warmth and a faint metallic tine in the first moments.
inline Buffer rhodes(double hz, double held, double vel, double rate) {
    Buffer out = silence(held + 1.0, rate);
    const double decay = 1.6 * std::pow(261.6 / hz, 0.3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double index = 0.2 + vel * 1.3 * std::exp(-t / 0.3);
        const double w = 2 * pi * hz * t;
        const double body = std::sin(w + index * std::sin(w)) + 0.5 * std::sin(w * 1.0013 + index * std::sin(w * 1.0013));
        const double tine = 0.08 * vel * std::sin(7.0 * w) * std::exp(-t / 0.03);
        out[i] = static_cast<float>(envelope(t, held, 0.004, decay, 0.0, 0.2) * (body / 1.5 + tine));
    }
    return out;
}

// A pad of three slightly detuned, softly filtered saw waves that swell in and fade out.
inline Buffer pad(double hz, double held, double vel, double rate, Rng& rng) {
    Buffer out = silence(held + 4.0, rate);
    for (double cents : {-7.0, 0.0, 7.0}) {
        const double f = hz * std::pow(2.0, cents / 1200);
        for (int k = 1; k * f < 4500; ++k) {
            Phasor p(k * f, rate, rng.range(0, 2 * pi));
            const double a = std::exp(-(k - 1) / 2.2) / k;
            for (float& s : out) s += static_cast<float>(a * p.next());
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        out[i] *= static_cast<float>(vel / 3.0 * envelope(t, held, 0.7, 1.0, 1.0, 0.8) * (1 + 0.06 * std::sin(2 * pi * 0.4 * t)));
    }
    return out;
}

// Bass: a round sine with a few low harmonics that are brightest at the pluck.
inline Buffer bass(double hz, double held, double vel, double rate) {
    Buffer out = silence(held + 0.6, rate);
    Phasor p1(hz, rate), p2(2 * hz, rate), p3(3 * hz, rate), p4(4 * hz, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double h2 = 0.2 + 0.35 * std::exp(-t / 0.12), h3 = 0.05 + 0.25 * std::exp(-t / 0.07);
        const double y = p1.next() + h2 * p2.next() + h3 * p3.next() + 0.04 * p4.next();
        out[i] = static_cast<float>(vel * std::tanh(1.1 * y) / std::tanh(1.1) * envelope(t, held, 0.006, 0.3, 0.6, 0.06));
    }
    return out;
}

// A plucked string: harmonics shaped by the pluck point, the high ones dying first.
inline Buffer pluck(double hz, double held, double vel, double rate) {
    Buffer out = silence(held + 1.2, rate);
    const double point = 0.22;
    for (int k = 1; k * hz < 7000 && k <= 16; ++k) {
        Phasor p(k * hz, rate);
        const double a = std::fabs(std::sin(pi * k * point)) / std::pow(k, 1.15);
        const double tau = 1.3 / (1.0 + 0.22 * std::pow(k, 1.5)) * (1.0 - 0.3 * (1.0 - vel));
        for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(a * std::exp(-(i / rate) / tau) * p.next());
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double gate = t < held ? 1.0 : std::exp(-(t - held) / 0.15);
        out[i] *= static_cast<float>(0.6 * vel * gate * std::min(1.0, t / 0.002));
    }
    return out;
}

// A celesta-like bell: a pure fundamental with a soft octave and a short bright strike.
inline Buffer bell(double hz, double vel, double rate) {
    Buffer out = silence(2.6, rate);
    struct Partial { double ratio, amp, tau; };
    for (const Partial& q : {Partial{1.0, 1.0, 1.1}, Partial{2.0, 0.22, 0.5}, Partial{3.0, 0.06, 0.25}, Partial{4.01, 0.1, 0.1}}) {
        Phasor p(q.ratio * hz, rate);
        for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(q.amp * std::exp(-(i / rate) / q.tau) * p.next());
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] *= static_cast<float>(vel * std::min(1.0, i / rate / 0.003));
    fadeEnds(out, rate, 0.0, 0.2);
    return out;
}

// A soft hollow lead (odd harmonics, rolled off) with a delayed vibrato, over a pluck
// that gives each note a clear start.
inline Buffer lead(double hz, double held, double vel, double rate) {
    Buffer out = silence(held + 0.6, rate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double vib = 1.0 + 0.004 * smoothStep((t - 0.2) / 0.3) * std::sin(2 * pi * 5.2 * t);
        phase += 2 * pi * hz * vib / rate;
        double y = 0;
        for (int k = 1; k * hz < 6000 && k <= 9; ++k) y += ((k % 2) ? 1.0 : 0.15) / k * std::exp(-(k - 1) / 3.0) * std::sin(k * phase);
        out[i] = static_cast<float>(0.8 * y * envelope(t, held, 0.015, 0.3, 0.7, 0.1));
    }
    addAt(out, pluck(hz, held, 0.8, rate), 0, 0.4, false);
    for (float& s : out) s *= static_cast<float>(vel);
    return out;
}

// Drums, kept soft: a round kick, a brushed snare, light hats, a shaker and a rim tap.
inline Buffer kick(double vel, double rate, Rng& rng) {
    Buffer out = silence(0.45, rate);
    double phase = 0;
    Biquad click = Biquad::lowpass(3000, 0.7, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        phase += 2 * pi * (46 + 80 * std::exp(-t / 0.03)) / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.002);
        const double tick = click.process(static_cast<float>(rng.noise())) * std::exp(-t / 0.004) * 0.25;
        out[i] = static_cast<float>(vel * (body + tick));
    }
    fadeEnds(out, rate, 0.0, 0.05);
    return out;
}

inline Buffer snare(double vel, double rate, Rng& rng) {
    Buffer out = silence(0.35, rate);
    Biquad band = Biquad::bandpass(2200, 0.7, rate);
    Phasor tone(190, rate), tone2(340, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double hiss = band.process(static_cast<float>(rng.noise())) * std::exp(-t / 0.085);
        const double body = (0.5 * tone.next() + 0.2 * tone2.next()) * std::exp(-t / 0.04);
        out[i] = static_cast<float>(vel * (hiss + body) * std::min(1.0, t / 0.0015));
    }
    fadeEnds(out, rate, 0.0, 0.05);
    return out;
}

inline Buffer hat(double vel, bool open, double rate, Rng& rng) {
    Buffer out = silence(open ? 0.5 : 0.12, rate);
    Biquad high = Biquad::highpass(7000, 0.8, rate), soft = Biquad::lowpass(12000, 0.7, rate);
    const double tau = open ? 0.14 : 0.025;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        out[i] = static_cast<float>(vel * soft.process(high.process(static_cast<float>(rng.noise()))) * std::exp(-t / tau));
    }
    fadeEnds(out, rate, 0.0005, 0.03);
    return out;
}

inline Buffer shaker(double vel, double rate, Rng& rng) {
    Buffer out = silence(0.12, rate);
    Biquad band = Biquad::bandpass(5500, 1.2, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        const double env = smoothStep(t / 0.012) * std::exp(-std::max(0.0, t - 0.012) / 0.03);
        out[i] = static_cast<float>(vel * band.process(static_cast<float>(rng.noise())) * env);
    }
    return out;
}

inline Buffer rim(double vel, double rate, Rng& rng) {
    Buffer out = silence(0.1, rate);
    Phasor a(1650, rate), b(780, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        out[i] = static_cast<float>(vel * (0.6 * a.next() * std::exp(-t / 0.01) + 0.4 * b.next() * std::exp(-t / 0.02) +
                                           0.2 * rng.noise() * std::exp(-t / 0.002)));
    }
    return out;
}

} // namespace synth
