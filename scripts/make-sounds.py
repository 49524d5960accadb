#!/usr/bin/env python3
"""Writes the arena's sound effects to content/resources/sounds/ as small WAV files.

Coin: two quick rising tones, the sound of a score object taken.
kill: a falling, buzzing sweep, the sound of a creature eaten.

Mono, 16-bit, 22050 Hz. Only the standard library is used; the output is the same on every
run, so the committed files can be checked by running this again.
    python3 scripts/make-sounds.py
"""

import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "sounds")


def envelope(t, length, attack=0.005, release=0.05):
    """Linear fade in and out, so a sound starts and stops without a click."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def coin():
    samples = []
    notes = [(988.0, 0.07), (1319.0, 0.18)]  # B5 then E6
    for freq, length in notes:
        n = int(RATE * length)
        for i in range(n):
            t = i / RATE
            decay = math.exp(-t * 12.0)
            # A square-ish tone: the fundamental with a little third harmonic.
            v = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(2 * math.pi * 3 * freq * t)
            samples.append(0.45 * v * decay * envelope(t, length))
    return samples


def kill():
    samples = []
    length = 0.4
    n = int(RATE * length)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 420.0 * math.exp(-t * 4.0) + 60.0  # falls from about 480 Hz to 120 Hz
        phase += 2 * math.pi * freq / RATE
        # A buzz: a sawtooth from the phase, roughened by a fast wobble.
        saw = (phase / math.pi) % 2.0 - 1.0
        wobble = math.sin(2 * math.pi * 37.0 * t)
        samples.append(0.5 * saw * (0.75 + 0.25 * wobble) * envelope(t, length, 0.003, 0.12))
    return samples


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print("wrote", os.path.relpath(path), len(samples), "frames")


if __name__ == "__main__":
    write("Coin", coin())
    write("kill", kill())
