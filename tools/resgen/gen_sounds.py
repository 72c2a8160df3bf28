#!/usr/bin/env python3
"""Generates every sound of the game into res/sound/ (standard library only).

Run from the repository root:  python3 tools/resgen/gen_sounds.py [--out DIR]
All files are RIFF/WAVE, 16-bit PCM, mono, 22050 Hz, whatever their name ends in:
the game's audio layer recognises the format from the content. The output is the
same on every run (fixed noise seeds).

Timbre family: sines and soft triangles with smooth envelopes that reach zero.
The two music loops are rendered circularly: every note is added modulo the loop
length, so the last sample runs on into the first one exactly as inside the loop.
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK_DB = -3.0
TAU = 2 * math.pi


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def env_ad(t, attack, tau, length):
    """Attack ramp, exponential decay, and a short ramp to zero at the end."""
    if t < 0 or t >= length:
        return 0.0
    a = t / attack if t < attack else math.exp(-(t - attack) / tau)
    tail = min(0.02, length * 0.2)
    if t > length - tail:
        a *= (length - t) / tail
    return a


def add(buf, start, samples, circular=False):
    n = len(buf)
    i0 = int(round(start * RATE))
    for k, v in enumerate(samples):
        i = i0 + k
        if circular:
            buf[i % n] += v
        elif 0 <= i < n:
            buf[i] += v


def tone(freq, length, attack=0.005, tau=0.2, gain=1.0, harmonics=((1, 1.0),),
         sweep_to=None, vibrato=0.0):
    """A sum of sine partials under env_ad; the pitch may glide exponentially to sweep_to."""
    out = []
    phase = 0.0
    n = int(length * RATE)
    for k in range(n):
        t = k / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (t / length)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3)
        phase += TAU * f / RATE
        v = 0.0
        for (h, a) in harmonics:
            v += a * math.sin(phase * h)
        out.append(gain * env_ad(t, attack, tau, length) * v)
    return out


def noise(length, seed, attack, tau, cutoff_from, cutoff_to, gain=1.0):
    """White noise through a one-pole low-pass whose cut-off glides down."""
    rng = random.Random(seed)
    out, y = [], 0.0
    n = int(length * RATE)
    for k in range(n):
        t = k / RATE
        fc = cutoff_from * (cutoff_to / cutoff_from) ** (t / length)
        alpha = 1 - math.exp(-TAU * fc / RATE)
        y += alpha * (rng.uniform(-1, 1) - y)
        out.append(gain * env_ad(t, attack, tau, length) * y)
    return out


def highpass(samples, fc):
    alpha = 1 / (1 + TAU * fc / RATE)
    out, prev_x, prev_y = [], 0.0, 0.0
    for x in samples:
        y = alpha * (prev_y + x - prev_x)
        out.append(y)
        prev_x, prev_y = x, y
    return out


def finish(buf, peak_db=PEAK_DB, loop=False):
    """Removes the DC offset and scales to peak_db. A loop loses its mean; a one-shot
    loses it under a sine window, so that its first and last samples stay at zero."""
    n = len(buf)
    mean = sum(buf) / n
    if loop:
        buf = [v - mean for v in buf]
    else:
        win = [math.sin(math.pi * (k + 0.5) / n) for k in range(n)]
        scale = mean * n / sum(win)
        buf = [v - scale * w for v, w in zip(buf, win)]
    peak = max(abs(v) for v in buf) or 1.0
    g = 10 ** (peak_db / 20) / peak
    return [v * g for v in buf]


def write(path, buf):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in buf)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


# ---------------------------------------------------------------------------
# Voices

PLUCK = ((1, 1.0), (2, 0.22), (3, 0.06))
SOFT_TRI = ((1, 1.0), (3, -1 / 9), (5, 1 / 25))
BELL = ((1, 1.0), (2.0, 0.35), (2.76, 0.12), (4.07, 0.05))


def pluck(n, length, gain, tau=0.35):
    return tone(midi(n), length, attack=0.006, tau=tau, gain=gain, harmonics=PLUCK)


def pad(n, length, gain):
    """Two slightly detuned soft triangles with a slow swell and release."""
    f = midi(n)
    out = []
    p1 = p2 = 0.0
    total = int(length * RATE)
    att, rel = min(0.5, length * 0.3), min(0.8, length * 0.4)
    for k in range(total):
        t = k / RATE
        p1 += TAU * f * 1.0015 / RATE
        p2 += TAU * f * 0.9985 / RATE
        e = min(1.0, t / att) * min(1.0, (length - t) / rel)
        e = e * e * (3 - 2 * e)  # smoothstep: no corners in the envelope
        v = sum(a * (math.sin(p1 * h) + math.sin(p2 * h)) for h, a in SOFT_TRI) * 0.5
        out.append(gain * e * v)
    return out


def kick(gain):
    return tone(110, 0.22, attack=0.002, tau=0.07, gain=gain, sweep_to=42)


def hat(seed, gain):
    return highpass(noise(0.05, seed, 0.001, 0.012, 9000, 6000, gain), 3000)


# ---------------------------------------------------------------------------
# Music


def render_loop(bpm, bars, events):
    beat = 60.0 / bpm
    length = bars * 4 * beat
    buf = [0.0] * int(round(length * RATE))
    for start, samples in events(beat):
        add(buf, start, samples, circular=True)
    return finish(buf, loop=True)


CHORDS = {  # voicings, lowest first
    "C": (48, 60, 64, 67, 72, 76),
    "Am": (45, 57, 64, 69, 72, 76),
    "F": (41, 57, 65, 69, 72, 77),
    "G": (43, 59, 62, 67, 71, 74),
    "Em": (40, 59, 64, 67, 71, 76),
}


def menu_events(beat):
    """90 bpm, 6 bars: C Am F G Am G. Slow arpeggio in eighths, pad and a soft bass."""
    prog = ["C", "Am", "F", "G", "Am", "G"]
    pattern = [1, 2, 3, 4, 5, 4, 3, 2]
    for b, name in enumerate(prog):
        ch = CHORDS[name]
        t0 = b * 4 * beat
        for i, idx in enumerate(pattern):
            gain = 0.30 if i % 2 == 0 else 0.22
            yield t0 + i * beat / 2, pluck(ch[idx], 1.2, gain, tau=0.32)
        for n in ch[1:4]:
            yield t0, pad(n, 4 * beat + 0.6, 0.07)
        yield t0, tone(midi(ch[0]), 2 * beat, 0.03, 0.6, 0.30, SOFT_TRI)
        yield t0 + 2 * beat, tone(midi(ch[0] + 7), 2 * beat, 0.03, 0.6, 0.22, SOFT_TRI)


def game_events(beat):
    """120 bpm, 8 bars: Am F C G twice. Eighth arpeggio, bouncing bass, soft kick and
    hats, and a pentatonic melody over the second half."""
    prog = ["Am", "F", "C", "G", "Am", "F", "C", "G"]
    pattern = [1, 3, 2, 4, 3, 5, 4, 3]
    melody = [  # (bar, beat, midi, beats) in A minor pentatonic
        (4, 0, 76, 1.5), (4, 1.5, 74, 0.5), (4, 2, 72, 2),
        (5, 0, 69, 1), (5, 1, 72, 1), (5, 2, 74, 2),
        (6, 0, 76, 1.5), (6, 1.5, 79, 0.5), (6, 2, 76, 1), (6, 3, 74, 1),
        (7, 0, 72, 2), (7, 2, 74, 1), (7, 3, 71, 1),
    ]
    seed = 1
    for b, name in enumerate(prog):
        ch = CHORDS[name]
        t0 = b * 4 * beat
        for i, idx in enumerate(pattern):
            gain = 0.24 if i % 2 == 0 else 0.17
            yield t0 + i * beat / 2, pluck(ch[idx], 0.7, gain, tau=0.18)
        for n in ch[1:4]:
            yield t0, pad(n, 4 * beat + 0.4, 0.05)
        for q in range(4):
            n = ch[0] if q % 2 == 0 else ch[0] + 12
            yield t0 + q * beat, tone(midi(n), beat * 0.9, 0.01, 0.25, 0.32, SOFT_TRI)
            if q % 2 == 0:
                yield t0 + q * beat, kick(0.30)
            seed += 1
            yield t0 + q * beat + beat / 2, hat(seed, 0.10)
    for (bar, bt, n, beats) in melody:
        yield (bar * 4 + bt) * beat, tone(midi(n), beats * beat + 0.25, 0.02, 0.5, 0.20,
                                          SOFT_TRI, vibrato=0.004)


# ---------------------------------------------------------------------------
# Effects


def fx_button():
    return finish(tone(1050, 0.04, 0.001, 0.009, 1.0, ((1, 1.0), (2, 0.25)), sweep_to=820))


def fx_merge():
    a = tone(440, 0.15, 0.012, 0.06, 1.0, SOFT_TRI, sweep_to=900)
    b = tone(660, 0.15, 0.012, 0.05, 0.3, ((1, 1.0),), sweep_to=1350)
    return finish([x + y for x, y in zip(a, b)])


def fx_move():
    # softer than the others: it repeats on every column step of a swipe
    return finish(tone(1500, 0.05, 0.001, 0.007, 1.0, ((1, 1.0), (2, 0.15))), peak_db=-6.0)


def fx_down():
    body = tone(170, 0.12, 0.002, 0.035, 1.0, SOFT_TRI, sweep_to=55)
    hit = noise(0.12, 3, 0.001, 0.008, 1800, 400, 0.5)
    return finish([x + y for x, y in zip(body, hit)])


def fx_delete():
    buf = [0.0] * int(0.15 * RATE)
    add(buf, 0.0, tone(700, 0.025, 0.001, 0.01, 0.5, ((1, 1.0),), sweep_to=1400))
    add(buf, 0.008, tone(midi(88), 0.142, 0.002, 0.05, 0.8, BELL))
    add(buf, 0.040, tone(midi(95), 0.11, 0.002, 0.04, 0.45, BELL))
    return finish(buf)


def fx_explosion():
    rumble = noise(0.5, 5, 0.003, 0.12, 4000, 250, 1.0)
    boom = tone(90, 0.5, 0.004, 0.15, 0.8, ((1, 1.0),), sweep_to=32)
    return finish([x + y for x, y in zip(rumble, boom)])


def fx_gameover():
    buf = [0.0] * int(1.5 * RATE)
    for (t, n, length, g) in ((0.0, 67, 0.45, 0.8), (0.3, 63, 0.45, 0.8), (0.6, 60, 0.9, 0.9)):
        add(buf, t, tone(midi(n), length, 0.01, length * 0.45, g, SOFT_TRI, vibrato=0.006))
    add(buf, 0.6, tone(midi(48), 0.9, 0.02, 0.4, 0.45, SOFT_TRI))
    return finish(buf)


def build(out):
    files = [
        ("button.wav", fx_button),
        ("merge.wav", fx_merge),
        ("move.mp3", fx_move),
        ("down.mp4", fx_down),
        ("delete.wav", fx_delete),
        ("baoza.mp3", fx_explosion),
        ("gameover.mp3", fx_gameover),
        ("bkgin.mp3", lambda: render_loop(90, 6, menu_events)),
        ("bkgin02.mp3", lambda: render_loop(120, 8, game_events)),
    ]
    for name, fn in files:
        buf = fn()
        write(os.path.join(out, name), buf)
        print("wrote %-13s %6.3f s" % (name, len(buf) / RATE))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join("res", "sound"),
                    help="sound folder (default: res/sound)")
    build(ap.parse_args().out)


if __name__ == "__main__":
    main()
