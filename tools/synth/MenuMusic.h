#pragma once
// The menu's music: 12 bars in C major at 80 beats a minute (36 s), calm and warm.
// A pad and electric piano on seventh chords, a plucked arpeggio, a round bass, a
// celesta tune in the second half and barely-there drums (kick, rim, shaker). The last
// bar's G7 resolves into the first bar's Cmaj7.
#include "Instruments.h"
#include "Song.h"

namespace synth {

inline Buffer menuMusic(double rate) {
    Song song(rate, 80, 12, 0x3E2A);
    const Chord Cmaj7{36, {60, 64, 67, 71}}, Am7{33, {60, 64, 67, 69}}, Dm7{38, {62, 65, 69, 72}},
        G7{43, {62, 65, 67, 71}}, Fmaj7{41, {60, 64, 65, 69}}, Em7{40, {62, 64, 67, 71}};
    const Chord bars[12] = {Cmaj7, Am7, Dm7, G7, Cmaj7, Am7, Fmaj7, G7, Em7, Am7, Dm7, G7};
    const Note tune[] = {
        {0, 0, 2, 76},
        {4, 0, 1.5, 79}, {4, 1.5, 0.5, 76}, {4, 2, 1, 74}, {4, 3, 1, 76},
        {5, 0, 2, 72}, {5, 2, 1, 69}, {5, 3, 1, 72},
        {6, 0, 1, 69}, {6, 1, 1, 72}, {6, 2, 1.5, 77}, {6, 3.5, 0.5, 76},
        {7, 0, 2, 74}, {7, 2, 1, 71}, {7, 3, 1, 67},
        {8, 0, 1, 71}, {8, 1, 1, 76}, {8, 2, 1.5, 79}, {8, 3.5, 0.5, 76},
        {9, 0, 1.5, 76}, {9, 1.5, 0.5, 74}, {9, 2, 1, 72}, {9, 3, 1, 69},
        {10, 0, 1, 77}, {10, 1, 0.5, 76}, {10, 1.5, 0.5, 74}, {10, 2, 1, 72}, {10, 3, 1, 69},
        {11, 0, 1.5, 71}, {11, 1.5, 0.5, 74}, {11, 2, 1, 79}, {11, 3, 1, 77},
    };

    for (int b = 0; b < 12; ++b) {
        const Chord& c = bars[b];
        for (int t : c.tones) song.place(pad(midiToHz(t), song.seconds(4), 0.7, rate, song.rng), b, 0, 0.05, 0.9);
        for (int t : c.tones) {
            song.place(rhodes(midiToHz(t), song.seconds(2.3), 0.6, rate), b, 0, 0.11, 0.6);
            song.place(rhodes(midiToHz(t), song.seconds(1.3), 0.45, rate), b, 2.5, 0.11, 0.6);
        }
        song.place(bass(midiToHz(c.bass), song.seconds(2.2), 0.9, rate), b, 0, 0.34, 0.05);
        song.place(bass(midiToHz(c.bass + 7), song.seconds(1.3), 0.7, rate), b, 2.5, 0.34, 0.05);
        const int order[] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int t = c.tones[order[e]] + 12;
            song.place(pluck(midiToHz(t), song.seconds(0.5), e % 2 ? 0.55 : 0.75, rate), b, e * 0.5, 0.1, 0.7);
        }
        song.place(kick(0.8, rate, song.rng), b, 0, 0.3, 0.0);
        if (b >= 2) song.place(kick(0.6, rate, song.rng), b, 2.5, 0.3, 0.0);
        song.place(rim(1.0, rate, song.rng), b, 1, 0.06, 0.5);
        song.place(rim(1.0, rate, song.rng), b, 3, 0.06, 0.5);
        for (int e = 0; e < 8; ++e) song.place(shaker(e % 2 ? 1.0 : 0.6, rate, song.rng), b, e * 0.5, 0.03, 0.2);
    }
    for (const Note& n : tune) song.place(bell(midiToHz(n.midi), 0.9, rate), n.bar, n.beat, 0.16, 0.7);
    return song.finish(0.75, 0.4, 1.0, -19.0);
}

} // namespace synth
