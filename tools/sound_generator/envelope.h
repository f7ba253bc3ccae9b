#pragma once
// ADSR amplitude envelope with smooth curves that start and end exactly at zero.

namespace dl {

struct Adsr {
    double attack = 0.005;  // seconds from 0 to 1
    double decay = 0.1;     // seconds from 1 to the sustain level
    float sustain = 0.0F;   // level held while the note is down
    double release = 0.05;  // seconds from the level at note-off to 0
};

// Level at time t (seconds since note-on) of a note held for `gate` seconds.
float AdsrLevel(const Adsr& envelope, double t, double gate);
// Seconds until the envelope is silent for a note held for `gate` seconds.
double AdsrLength(const Adsr& envelope, double gate);

}  // namespace dl
