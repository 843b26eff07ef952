#pragma once
// The ride's music: 24 bars in D major at 120 beats a minute (48 s), an easy pop loop.
// Bars 1-8 set the groove (electric piano, bass, plucked arpeggio, drums), bars 9-16
// bring the tune, bars 17-24 lift to a bridge on the subdominant with a pad under it and
// turn back on the dominant, so the end leads into the start.
#include "Instruments.h"
#include "Song.h"

namespace synth {

inline Buffer rideMusic(double rate) {
    Song song(rate, 120, 24, 0x51DE);
    const Chord D{38, {62, 66, 69}}, A{33, {61, 64, 69}}, Bm{35, {62, 66, 71}}, G{43, {62, 67, 71}}, Fsm{42, {61, 66, 69}};
    const Chord bars[24] = {D, A, Bm, G, D, A, G, A, D, A, Bm, G, D, A, G, A, G, A, Fsm, Bm, G, A, Bm, A};
    const Note tune[] = {
        {0, 0, 2, 74},
        {8, 0, 1.5, 69}, {8, 1.5, 0.5, 74}, {8, 2, 1, 78}, {8, 3, 1, 76},
        {9, 0, 1.5, 76}, {9, 1.5, 0.5, 73}, {9, 2, 2, 69},
        {10, 0, 1, 71}, {10, 1, 1, 74}, {10, 2, 1.5, 78}, {10, 3.5, 0.5, 76},
        {11, 0, 1.5, 74}, {11, 1.5, 0.5, 71}, {11, 2, 1, 67}, {11, 3, 1, 69},
        {12, 0, 1.5, 69}, {12, 1.5, 0.5, 74}, {12, 2, 1, 78}, {12, 3, 1, 81},
        {13, 0, 1, 79}, {13, 1, 0.5, 78}, {13, 1.5, 0.5, 76}, {13, 2, 2, 73},
        {14, 0, 1, 71}, {14, 1, 1, 74}, {14, 2, 1, 79}, {14, 3, 0.5, 78}, {14, 3.5, 0.5, 76},
        {15, 0, 2.5, 76}, {15, 3, 1, 73},
        {16, 0, 1, 74}, {16, 1, 1, 79}, {16, 2, 1.5, 83}, {16, 3.5, 0.5, 81},
        {17, 0, 1, 81}, {17, 1, 1, 76}, {17, 2, 2, 73},
        {18, 0, 1, 73}, {18, 1, 1, 78}, {18, 2, 1, 81}, {18, 3, 1, 78},
        {19, 0, 1.5, 78}, {19, 1.5, 0.5, 74}, {19, 2, 2, 71},
        {20, 0, 1, 71}, {20, 1, 0.5, 74}, {20, 1.5, 1.5, 79}, {20, 3, 0.5, 78}, {20, 3.5, 0.5, 79},
        {21, 0, 1.5, 81}, {21, 1.5, 0.5, 79}, {21, 2, 1, 76}, {21, 3, 1, 73},
        {22, 0, 1, 74}, {22, 1, 1, 78}, {22, 2, 2, 83},
        {23, 0, 2, 81}, {23, 2, 1, 76}, {23, 3, 1, 73},
    };

    for (int b = 0; b < 24; ++b) {
        const Chord& c = bars[b];
        const bool bridge = b >= 16, intro = b < 2;
        // Electric piano: a lilting push in the verses, long chords in the bridge.
        struct Hit { double beat, beats, vel; };
        const Hit verse[] = {{0, 1.4, 0.85}, {1.5, 0.9, 0.6}, {3, 0.9, 0.7}};
        const Hit lift[] = {{0, 1.9, 0.8}, {2, 1.9, 0.65}};
        for (const Hit& h : bridge ? std::vector<Hit>(lift, lift + 2) : std::vector<Hit>(verse, verse + 3))
            for (int t : c.tones) song.place(rhodes(midiToHz(t), song.seconds(h.beats), h.vel, rate), b, h.beat, 0.16, 0.5);
        // Bass: quarter notes for the first bars of the loop, then bouncing eighths.
        for (int e = 0; e < 8; ++e) {
            if (b < 4 && e % 2) continue;
            const int note = (e == 3 || e == 7) ? c.bass + 12 : c.bass;
            const double len = b < 4 ? 0.9 : 0.42;
            song.place(bass(midiToHz(note), song.seconds(len), e % 2 ? 0.75 : 1.0, rate), b, e * 0.5, 0.34, 0.05);
        }
        // Plucked arpeggio an octave up, softer once the tune is in.
        const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
        const double arpLevel = b < 8 ? 0.16 : 0.09;
        for (int e = 0; e < 8; ++e) {
            const int t = c.tones[order[e] % c.tones.size()] + 12;
            song.place(pluck(midiToHz(t), song.seconds(0.45), e % 2 ? 0.6 : 0.8, rate), b, e * 0.5, arpLevel, 0.6);
        }
        if (bridge)
            for (int t : c.tones) song.place(pad(midiToHz(t - 12), song.seconds(4), 0.8, rate, song.rng), b, 0, 0.05, 0.8);
        // Drums: kick on one and three, a soft snare on two and four, light eighth hats.
        song.place(kick(1.0, rate, song.rng), b, 0, 0.42, 0.0);
        song.place(kick(0.85, rate, song.rng), b, 2, 0.42, 0.0);
        if (b % 2) song.place(kick(0.6, rate, song.rng), b, 2.5, 0.42, 0.0);
        if (!intro) {
            song.place(snare(1.0, rate, song.rng), b, 1, 0.13, 0.4);
            song.place(snare(1.0, rate, song.rng), b, 3, 0.13, 0.4);
        }
        for (int e = 0; e < 8; ++e) {
            const bool open = e == 7 && (b % 8 == 7);
            song.place(hat(e % 2 ? 0.6 : 1.0, open, rate, song.rng), b, e * 0.5, 0.065, 0.1);
        }
        if (b >= 8)
            for (int s = 0; s < 16; ++s) song.place(shaker(s % 4 == 2 ? 1.0 : 0.6, rate, song.rng), b, s * 0.25, 0.035, 0.1);
        if (b == 23)
            for (int s = 0; s < 4; ++s) song.place(snare(0.5 + 0.15 * s, rate, song.rng), b, 3 + 0.25 * s, 0.11, 0.4);
    }
    for (const Note& n : tune) song.place(lead(midiToHz(n.midi), song.seconds(n.beats) * 0.92, 0.9, rate), n.bar, n.beat, 0.2, 0.45);
    return song.finish(0.6, 0.35, 0.9, -18.0);
}

} // namespace synth
