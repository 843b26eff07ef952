#pragma once
// A loop of music being written: notes placed by bar and beat onto a dry bus and a reverb
// send, both circular, so the notes that ring past the end sound again under the first
// bar and the loop point has no seam.
#include <array>
#include <cmath>
#include <vector>

#include "Dsp.h"

namespace synth {

// A chord: its bass note and its voicing (MIDI note numbers).
struct Chord {
    int bass;
    std::vector<int> tones;
};

// A melody note: bar, beat in the bar, length in beats, MIDI note.
struct Note {
    int bar;
    double beat, beats;
    int midi;
};

class Song {
public:
    Song(double rate, double bpm, int bars, uint64_t seed)
        : rate(rate), bpm(bpm), bars(bars), rng(seed),
          dry_(static_cast<size_t>(std::lround(bars * 4 * 60.0 / bpm * rate)), 0.0f), send_(dry_.size(), 0.0f) {}

    const double rate, bpm;
    const int bars;
    Rng rng;

    double beatSeconds() const { return 60.0 / bpm; }
    double seconds(double beats) const { return beats * beatSeconds(); }

    // A sound at a bar and beat, a few milliseconds early or late as a player would be.
    void place(const Buffer& sound, int bar, double beat, double gain, double send, double looseness = 0.004) {
        const double t = seconds(bar * 4 + beat) + rng.range(-looseness, looseness);
        const long at = std::lround(t * rate);
        addAt(dry_, sound, at, gain, true);
        if (send > 0) addAt(send_, sound, at, gain * send, true);
    }

    // The finished loop: the dry bus with the reverb of the send, brought to `rmsDb`
    // with its peaks rounded off under -1 dBFS.
    Buffer finish(double roomSize, double damping, double wet, double rmsDb) {
        Reverb reverb(rate, roomSize, damping);
        Buffer tail = send_;
        filterLooped(tail, reverb);
        Buffer out = dry_;
        for (size_t i = 0; i < out.size(); ++i) out[i] += static_cast<float>(wet * tail[i]);
        Biquad warm = Biquad::lowpass(11000, 0.6, rate); // takes the edge off the hats
        filterLooped(out, warm);
        master(out, rmsDb, -4.0, -1.0);
        startAtZeroCrossing(out, rate);
        return out;
    }

private:
    Buffer dry_, send_;
};

} // namespace synth
