#pragma once
// The game's sound effects. The two riding loops are made circular (filters settled over
// the loop, ticks that run past the end wrapping to the start) so they repeat seamlessly.
#include <cmath>

#include "Dsp.h"

namespace synth {

// Tyre rolling on tarmac (loop, 3 s): broadband road noise, darker rumble underneath,
// a little grit, all swelling gently with the wheel's turn (8 turns per loop), and the
// odd pebble tick.
inline Buffer tyreRolling(double rate) {
    Rng rng(0x7E7E);
    const size_t n = static_cast<size_t>(3.0 * rate);
    Buffer road(n), rumble(n), grit(n);
    for (size_t i = 0; i < n; ++i) {
        road[i] = static_cast<float>(rng.noise());
        rumble[i] = static_cast<float>(rng.noise());
        grit[i] = static_cast<float>(rng.noise());
    }
    Biquad roadTone = Biquad::lowpass(800, 0.7, rate);
    filterLooped(road, roadTone);
    Biquad rumbleTone = Biquad::lowpass(140, 0.9, rate), rumbleTone2 = Biquad::lowpass(140, 0.9, rate);
    filterLooped(rumble, rumbleTone);
    filterLooped(rumble, rumbleTone2);
    Biquad noDc = Biquad::highpass(35, 0.7, rate);
    filterLooped(rumble, noDc);
    Biquad gritTone = Biquad::bandpass(2600, 1.0, rate);
    filterLooped(grit, gritTone);
    Buffer out(n);
    for (size_t i = 0; i < n; ++i) {
        const double turn = 2 * pi * 8.0 * i / n;
        const double swell = 1.0 + 0.14 * std::sin(turn) + 0.05 * std::sin(2 * turn + 1.0);
        out[i] = static_cast<float>(swell * (road[i] + 2.2 * rumble[i] + 0.25 * grit[i]));
    }
    normalisePeak(out, -6.0);
    for (int k = 0; k < 14; ++k) {
        Buffer tick = silence(0.012, rate);
        Biquad hp = Biquad::highpass(1800, 0.7, rate);
        for (size_t i = 0; i < tick.size(); ++i) tick[i] = static_cast<float>(hp.process(static_cast<float>(rng.noise())) * std::exp(-(i / rate) / 0.0025));
        addAt(out, tick, static_cast<long>(rng.uniform() * n), rng.range(0.05, 0.12), true);
    }
    master(out, -20.0, -6.0, -3.0);
    startAtZeroCrossing(out, rate);
    return out;
}

// Freewheel ticking (loop, 2 s): the hub's pawls clicking over the ratchet, 24 times a
// second, the two pawls a little different, each click a few ringing metal modes.
inline Buffer freewheelTicking(double rate) {
    Rng rng(0xF4EE);
    const size_t n = static_cast<size_t>(2.0 * rate);
    const int ticks = 48;
    Buffer out(n, 0.0f);
    for (int k = 0; k < ticks; ++k) {
        Buffer click = silence(0.03, rate);
        for (size_t i = 0; i < click.size(); ++i) click[i] = static_cast<float>(rng.noise() * std::exp(-(i / rate) / 0.0006));
        Buffer ring(click.size(), 0.0f);
        struct Mode { double hz, q, gain; };
        const double shift = k % 2 ? 1.0 : 1.06; // the second pawl rings a little higher
        for (const Mode& m : {Mode{3100, 14, 1.0}, Mode{4700, 12, 0.7}, Mode{6900, 10, 0.45}, Mode{1900, 8, 0.3}}) {
            Biquad f = Biquad::bandpass(m.hz * shift, m.q, rate);
            for (size_t i = 0; i < click.size(); ++i) ring[i] += static_cast<float>(m.gain * f.process(click[i]));
        }
        const double t = (k + rng.range(-0.04, 0.04)) / ticks;
        const double level = (k % 2 ? 0.8 : 1.0) * rng.range(0.85, 1.1) * (1.0 + 0.12 * std::sin(2 * pi * 2 * t));
        addAt(out, ring, std::lround(t * n), level, true);
    }
    Buffer hiss(n);
    for (float& s : hiss) s = static_cast<float>(rng.noise());
    Biquad hub = Biquad::bandpass(1500, 0.7, rate);
    filterLooped(hiss, hub);
    normalisePeak(out, -6.0);
    for (size_t i = 0; i < n; ++i) out[i] += static_cast<float>(0.012 * hiss[i]);
    master(out, -25.0, -8.0, -4.0);
    startAtZeroCrossing(out, rate);
    return out;
}

// Water spray (one-shot, 1.8 s): the slap of the wheel into water, a hiss of spray that
// darkens as it falls, and droplets landing.
inline Buffer waterSpray(double rate) {
    Rng rng(0xA7E4);
    Buffer out = silence(1.8, rate);
    Biquad body = Biquad::lowpass(700, 0.8, rate);
    Biquad spray;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        if (i % 32 == 0) {
            const Biquad next = Biquad::bandpass(3200 - 1400 * std::min(1.0, t / 1.2), 0.6, rate);
            spray.b0 = next.b0; spray.b1 = next.b1; spray.b2 = next.b2; spray.a1 = next.a1; spray.a2 = next.a2;
        }
        const double hissEnv = smoothStep(t / 0.03) * (t < 0.22 ? 1.0 : std::exp(-(t - 0.22) / 0.4));
        const double slapEnv = smoothStep(t / 0.01) * std::exp(-t / 0.16);
        out[i] = static_cast<float>(hissEnv * spray.process(static_cast<float>(rng.noise())) +
                                    0.8 * slapEnv * body.process(static_cast<float>(rng.noise())));
    }
    for (int k = 0; k < 36; ++k) {
        const double at = 0.05 + 1.45 * std::pow(rng.uniform(), 1.6);
        const double f0 = rng.range(900, 2800);
        Buffer drop = silence(0.03, rate);
        double phase = 0;
        for (size_t i = 0; i < drop.size(); ++i) {
            const double t = i / rate;
            phase += 2 * pi * f0 * (1.0 + 1.5 * t / 0.02) / rate;
            drop[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.008) * std::min(1.0, t / 0.001));
        }
        addAt(out, drop, std::lround(at * rate), rng.range(0.15, 0.35) * (1.2 - at / 1.6), false);
    }
    normalisePeak(out, -3.0);
    fadeEnds(out, rate, 0.002, 0.3);
    return out;
}

// A bird's whistle from a list of glides: start time, length, start and end pitch,
// vibrato depth (a fraction of the pitch).
struct Glide { double at, length, fromHz, toHz, vibrato; };

inline Buffer birdCall(double seconds, const std::vector<Glide>& glides, double rate, uint64_t seed) {
    Rng rng(seed);
    Buffer out = silence(seconds, rate);
    for (const Glide& g : glides) {
        Buffer note = silence(g.length, rate);
        double phase = 0;
        const double flutter = rng.range(25, 40);
        for (size_t i = 0; i < note.size(); ++i) {
            const double u = static_cast<double>(i) / note.size();
            const double hz = g.fromHz * std::pow(g.toHz / g.fromHz, u) * (1.0 + g.vibrato * std::sin(2 * pi * flutter * u * g.length));
            phase += 2 * pi * hz / rate;
            const double env = std::pow(std::sin(pi * u), 1.5);
            note[i] = static_cast<float>(env * (std::sin(phase) + 0.08 * std::sin(2 * phase)));
        }
        addAt(out, note, std::lround(g.at * rate), 1.0, false);
    }
    Reverb air(rate, 0.3, 0.5);
    Buffer wet = out;
    filterOnce(wet, air);
    for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(0.6 * wet[i]);
    normalisePeak(out, -3.0);
    fadeEnds(out, rate, 0.002, 0.15);
    return out;
}

// Bird 1: two bursts of quick falling chirps ("chip-chip-chip ... chip-chip").
inline Buffer bird1(double rate) {
    std::vector<Glide> g;
    for (double at : {0.05, 0.19, 0.33, 0.75, 0.89}) g.push_back({at, 0.08, 5200, 3200, 0.0});
    return birdCall(1.25, g, rate, 0xB1);
}

// Bird 2: a trill of rising notes that slowly falls, ending in two low notes.
inline Buffer bird2(double rate) {
    std::vector<Glide> g;
    for (int k = 0; k < 16; ++k) {
        const double base = 4300 - 70.0 * k;
        g.push_back({0.05 + k / 13.0, 0.055, base * 0.85, base * 1.1, 0.0});
    }
    g.push_back({1.32, 0.12, 2900, 2550, 0.01});
    g.push_back({1.48, 0.14, 2700, 2350, 0.01});
    return birdCall(1.8, g, rate, 0xB2);
}

// Bird 3: a fluting song of held and gliding notes, the last one warbling down.
inline Buffer bird3(double rate) {
    return birdCall(1.75,
                    {{0.05, 0.22, 2300, 2400, 0.004},
                     {0.32, 0.14, 3100, 2900, 0.0},
                     {0.5, 0.3, 2600, 3400, 0.006},
                     {0.88, 0.12, 3000, 3050, 0.0},
                     {1.05, 0.4, 3400, 2500, 0.02}},
                    rate, 0xB3);
}

// Applause (one-shot, 4 s): a crowd of 26 clapping at their own pace, joining in quickly
// and dropping out one by one, in a small room.
inline Buffer applause(double rate) {
    Rng rng(0xC1A9);
    Buffer out = silence(4.0, rate);
    for (int p = 0; p < 26; ++p) {
        const double pace = rng.range(3.6, 5.2), start = rng.range(0.0, 0.25), stop = rng.range(2.3, 3.7);
        const double tone = rng.range(800, 2200), q = rng.range(1.2, 2.0), loud = rng.range(0.5, 1.0);
        const double tau = rng.range(0.004, 0.009);
        for (double t = start; t < stop; t += (1.0 + rng.range(-0.12, 0.12)) / pace) {
            Buffer clap = silence(0.05, rate);
            Biquad band = Biquad::bandpass(tone * rng.range(0.92, 1.08), q, rate);
            for (size_t i = 0; i < clap.size(); ++i) {
                const double u = i / rate;
                const double env = std::min(1.0, u / 0.0005) * std::exp(-u / tau);
                clap[i] = static_cast<float>(band.process(static_cast<float>(rng.noise())) * env + 0.15 * rng.noise() * env);
            }
            const double fade = t > stop - 0.6 ? (stop - t) / 0.6 : 1.0;
            addAt(out, clap, std::lround(t * rate), loud * fade * rng.range(0.8, 1.2), false);
        }
    }
    Reverb room(rate, 0.5, 0.4);
    Buffer wet = out;
    filterOnce(wet, room);
    for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(0.8 * wet[i]);
    fadeEnds(out, rate, 0.002, 0.4);
    master(out, -18.0, -8.0, -3.0);
    return out;
}

// Button click (70 ms): a short wooden tock with a soft tick on top.
inline Buffer click(double rate) {
    Rng rng(0xC11C);
    Buffer out = silence(0.07, rate);
    Biquad soft = Biquad::lowpass(6000, 0.7, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = i / rate;
        out[i] = static_cast<float>(0.6 * std::sin(2 * pi * 2000 * t) * std::exp(-t / 0.006) +
                                    0.5 * std::sin(2 * pi * 1150 * t) * std::exp(-t / 0.012) +
                                    0.3 * soft.process(static_cast<float>(rng.noise())) * std::exp(-t / 0.0008));
    }
    fadeEnds(out, rate, 0.0003, 0.01);
    normalisePeak(out, -6.0);
    return out;
}

} // namespace synth
