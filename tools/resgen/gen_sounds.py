#!/usr/bin/env python3
"""Generates every sound of the game into res/sound/ (numpy, and flac for the music).

Run from the repository root:  python3 tools/resgen/gen_sounds.py [--out DIR]
(./scripts/setup-resgen installs numpy and flac). The effects are RIFF/WAVE, 16-bit
PCM, mono, 22050 Hz; the two music loops are FLAC, 16-bit, mono, 32 kHz: they stream while
they play, and FLAC costs the desktop's audio thread a fraction of what a lossy decoder does
(the web build re-encodes them to Ogg Vorbis, web/music-reencode). The game's audio
recognises the format from the content, whatever the name ends in. The output is the
same on every run (fixed noise seeds, no padding or time stamps in the FLAC files).

Levels: each effect has its own peak, all well below full scale, the per-cell clear
lowest since one plays for every cleared block at once; the music sits under them all.
The loops are rendered circularly: every note is added modulo the loop length, so the
last sample runs on into the first one exactly as inside the loop.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:  # a Python without numpy came first on PATH: use the system's
    if sys.executable == "/usr/bin/python3":
        raise
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

FX_RATE = 22050
MUSIC_RATE = 32000  # the mixer's rate (engine/audio/AudioFactory.cpp): no resampling while playing
TAU = 2 * np.pi

# Peak of each file in dBFS.
LEVELS = {
    "button.wav": -9.0,
    "merge.wav": -12.0,
    "move.mp3": -15.0,     # repeats on every column step of a swipe
    "down.mp4": -8.0,
    "delete.wav": -18.0,   # one per cleared block, all at once
    "baoza.mp3": -7.0,
    "gameover.mp3": -8.0,
    "bkgin.mp3": -13.0,
    "bkgin02.mp3": -13.0,
}


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def times(length, rate):
    return np.arange(int(length * rate)) / rate


def env_ad(t, attack, tau, length):
    """Attack ramp, exponential decay, and a short ramp to zero at the end."""
    a = np.where(t < attack, t / attack, np.exp(-(t - attack) / tau))
    tail = min(0.02, length * 0.2)
    return a * np.clip((length - t) / tail, 0.0, 1.0)


def tone(freq, length, attack=0.005, tau=0.2, gain=1.0, harmonics=((1, 1.0),),
         sweep_to=None, vibrato=0.0, rate=FX_RATE):
    """A sum of sine partials under env_ad; the pitch may glide exponentially to sweep_to."""
    t = times(length, rate)
    f = np.full_like(t, freq) if sweep_to is None else freq * (sweep_to / freq) ** (t / length)
    if vibrato:
        f = f * (1 + vibrato * np.sin(TAU * 5.5 * t) * np.minimum(1.0, t / 0.3))
    phase = np.cumsum(TAU * f / rate)
    v = sum(a * np.sin(phase * h) for h, a in harmonics)
    return gain * env_ad(t, attack, tau, length) * v


def lowpass(x, alpha):
    """One-pole low-pass with a per-sample coefficient (a short loop: effects only)."""
    out, y = np.empty_like(x), 0.0
    for k in range(len(x)):
        y += alpha[k] * (x[k] - y)
        out[k] = y
    return out


def noise(length, seed, attack, tau, cutoff_from, cutoff_to, gain=1.0, rate=FX_RATE):
    """White noise through a one-pole low-pass whose cut-off glides down."""
    t = times(length, rate)
    white = np.random.default_rng(seed).uniform(-1, 1, len(t))
    fc = cutoff_from * (cutoff_to / cutoff_from) ** (t / length)
    y = lowpass(white, 1 - np.exp(-TAU * fc / rate))
    return gain * env_ad(t, attack, tau, length) * y


def highpass(x, fc, rate):
    alpha = 1 / (1 + TAU * fc / rate)
    out, prev_x, prev_y = np.empty_like(x), 0.0, 0.0
    for k in range(len(x)):
        prev_y = alpha * (prev_y + x[k] - prev_x)
        prev_x = x[k]
        out[k] = prev_y
    return out


def mix(length, parts, rate=FX_RATE):
    """Adds (start, samples) parts into a buffer of `length` seconds."""
    buf = np.zeros(int(length * rate))
    for start, s in parts:
        i0 = int(round(start * rate))
        n = min(len(s), len(buf) - i0)
        buf[i0:i0 + n] += s[:n]
    return buf


def finish(buf, name, loop=False):
    """Removes the DC offset and scales to the file's peak. A loop loses its mean; a one-shot
    loses it under a sine window, so that its first and last samples stay at zero."""
    n = len(buf)
    if loop:
        buf = buf - buf.mean()
    else:
        win = np.sin(np.pi * (np.arange(n) + 0.5) / n)
        buf = buf - buf.sum() / win.sum() * win
    return buf * (10 ** (LEVELS[name] / 20) / (np.abs(buf).max() or 1.0))


def pcm16(buf):
    return np.clip(np.round(buf * 32767), -32767, 32767).astype("<i2").tobytes()


def write_wav(path, buf, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm16(buf))


def write_flac(path, buf, rate):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "loop.wav")
        write_wav(wav, buf, rate)
        subprocess.run(["flac", "--silent", "--force", "-8", "--no-padding", "-o", path, wav], check=True)


# ---------------------------------------------------------------------------
# Voices

PLUCK = ((1, 1.0), (2, 0.22), (3, 0.06))
SOFT_TRI = ((1, 1.0), (3, -1 / 9), (5, 1 / 25))
BELL = ((1, 1.0), (2.0, 0.35), (2.76, 0.12), (4.07, 0.05))
R = MUSIC_RATE


def pluck(n, length, gain, tau=0.35):
    return tone(midi(n), length, attack=0.006, tau=tau, gain=gain, harmonics=PLUCK, rate=R)


def bell(n, length, gain):
    return tone(midi(n), length, attack=0.003, tau=length * 0.35, gain=gain, harmonics=BELL, rate=R)


def lead(n, length, gain):
    return tone(midi(n), length, 0.02, 0.5, gain, SOFT_TRI, vibrato=0.004, rate=R)


def bass(n, length, gain, tau=0.6):
    return tone(midi(n), length, 0.02, tau, gain, SOFT_TRI, rate=R)


def pad(n, length, gain):
    """Two slightly detuned soft triangles with a slow swell and release."""
    t = times(length, R)
    att, rel = min(0.5, length * 0.3), min(0.8, length * 0.4)
    e = np.clip(np.minimum(t / att, (length - t) / rel), 0.0, 1.0)
    e = e * e * (3 - 2 * e)  # smoothstep: no corners in the envelope
    f = midi(n)
    v = sum(a * (np.sin(TAU * f * 1.0015 * h * t) + np.sin(TAU * f * 0.9985 * h * t))
            for h, a in SOFT_TRI) * 0.5
    return gain * e * v


def kick(gain):
    return tone(110, 0.22, attack=0.002, tau=0.07, gain=gain, sweep_to=42, rate=R)


def hat(seed, gain):
    return highpass(noise(0.05, seed, 0.001, 0.012, 9000, 6000, gain, rate=R), 3000, R)


# ---------------------------------------------------------------------------
# Music

CHORDS = {  # voicings, lowest first
    "C": (48, 60, 64, 67, 72, 76),
    "Am": (45, 57, 64, 69, 72, 76),
    "F": (41, 57, 65, 69, 72, 77),
    "G": (43, 59, 62, 67, 71, 74),
    "Em": (40, 59, 64, 67, 71, 76),
    "Dm": (38, 57, 62, 65, 69, 74),
}
PENTA = [60, 62, 64, 67, 69, 72, 74, 76, 79, 81]  # C major / A minor pentatonic


def render_loop(bpm, sections, events, name):
    """sections: (chord names, voices) per section, one chord a bar."""
    beat = 60.0 / bpm
    bars = sum(len(chords) for chords, _ in sections)
    buf = np.zeros(int(round(bars * 4 * beat * R)))
    n = len(buf)
    for start, s in events(beat, sections):
        i0 = int(round(start * R)) % n
        idx = (np.arange(len(s)) + i0) % n  # circular: what rings past the end wraps
        np.add.at(buf, idx, s)
    return finish(buf, name, loop=True)


def phrase(rng, chord, bar_beats=4, density=0.6):
    """A bar of melody: (beat, midi, beats) on the pentatonic scale, starting on a chord tone
    of the middle register and moving mostly by step (turning back at the ends of the
    scale), with rests so it breathes."""
    classes = {c % 12 for c in chord[1:4]}
    middle = [i for i, p in enumerate(PENTA) if 62 <= p <= 76]
    starts = [i for i in middle if PENTA[i] % 12 in classes] or middle
    notes, b = [], 0.0
    i = rng.choice(starts)
    while b < bar_beats:
        length = min(rng.choice([0.5, 1.0, 1.0, 1.5, 2.0]), bar_beats - b)
        if rng.random() < density:
            notes.append((b, PENTA[i], length))
        i += rng.choice([-2, -1, -1, 1, 1, 2])
        if i < 0 or i >= len(PENTA):
            i = max(0, min(len(PENTA) - 1, -i if i < 0 else 2 * (len(PENTA) - 1) - i))
        b += length
    return notes


def menu_events(beat, sections):
    """Calm: arpeggio in eighths, pad, soft bass; a bell tune in some sections."""
    rng = random.Random(11)
    patterns = ([1, 2, 3, 4, 5, 4, 3, 2], [1, 3, 2, 4, 3, 5, 4, 2], [2, 3, 4, 5, 4, 3, 2, 1])
    bar = 0
    for si, (chords, voices) in enumerate(sections):
        pattern = patterns[si % len(patterns)]
        motif = [phrase(rng, CHORDS[c], density=0.5) for c in chords[:2]]
        for k, name in enumerate(chords):
            ch = CHORDS[name]
            t0 = bar * 4 * beat
            if "arp" in voices:
                for i, idx in enumerate(pattern):
                    yield t0 + i * beat / 2, pluck(ch[idx], 1.2, 0.30 if i % 2 == 0 else 0.21, tau=0.32)
            if "pad" in voices:
                for nn in ch[1:4]:
                    yield t0, pad(nn, 4 * beat + 0.6, 0.07)
            if "bass" in voices:
                yield t0, bass(ch[0], 2 * beat, 0.30)
                yield t0 + 2 * beat, bass(ch[0] + 7, 2 * beat, 0.22)
            if "tune" in voices:
                # the first two bars' motif returns, varied, every other pair of bars
                notes = motif[k % 2] if k % 4 < 2 else phrase(rng, ch, density=0.45)
                for (b, nn, ln) in notes:
                    yield t0 + b * beat, bell(nn + 12, ln * beat + 0.6, 0.16)
            bar += 1


def game_events(beat, sections):
    """Lively but light: eighth arpeggio, bouncing bass, soft kick and hats, a lead tune."""
    rng = random.Random(23)
    seed = 1
    bar = 0
    for si, (chords, voices) in enumerate(sections):
        motif = [phrase(rng, CHORDS[c], density=0.7) for c in chords[:4]]
        pattern = [1, 3, 2, 4, 3, 5, 4, 3] if si % 2 == 0 else [1, 2, 3, 5, 4, 3, 2, 4]
        for k, name in enumerate(chords):
            ch = CHORDS[name]
            t0 = bar * 4 * beat
            if "arp" in voices:
                for i, idx in enumerate(pattern):
                    yield t0 + i * beat / 2, pluck(ch[idx], 0.7, 0.24 if i % 2 == 0 else 0.17, tau=0.18)
            if "pad" in voices:
                for nn in ch[1:4]:
                    yield t0, pad(nn, 4 * beat + 0.4, 0.05)
            for q in range(4):
                if "bass" in voices:
                    nn = ch[0] if q % 2 == 0 else ch[0] + 12
                    yield t0 + q * beat, bass(nn, beat * 0.9, 0.32, tau=0.25)
                if "kick" in voices and q % 2 == 0:
                    yield t0 + q * beat, kick(0.30)
                if "hats" in voices:
                    seed += 1
                    yield t0 + q * beat + beat / 2, hat(seed, 0.10)
            if "tune" in voices:
                notes = motif[k % 4] if k < 4 else phrase(rng, ch, density=0.6)
                for (b, nn, ln) in notes:
                    yield t0 + b * beat, lead(nn, ln * beat + 0.25, 0.20)
            if "bells" in voices and k % 2 == 0:
                for (b, nn, ln) in phrase(rng, ch, density=0.35):
                    yield t0 + b * beat, bell(nn + 12, ln * beat + 0.5, 0.10)
            bar += 1


# 84 bpm, 24 bars: about 69 s.
MENU = [
    (["C", "Am", "F", "G", "C", "Am", "F", "G"], {"arp", "pad", "bass"}),
    (["Am", "Em", "F", "C", "Dm", "Am", "F", "G"], {"arp", "pad", "bass", "tune"}),
    (["F", "G", "Em", "Am", "F", "G", "C", "C"], {"pad", "bass", "tune"}),
]

# 116 bpm, 32 bars: about 66 s.
GAME = [
    (["Am", "F", "C", "G", "Am", "F", "C", "G"], {"arp", "bass", "hats", "pad"}),
    (["Am", "F", "C", "G", "Am", "F", "C", "G"], {"arp", "bass", "hats", "kick", "tune"}),
    (["Dm", "Am", "F", "G", "Dm", "Am", "F", "Em"], {"pad", "bass", "bells", "hats"}),
    (["F", "G", "Am", "Am", "F", "G", "C", "G"], {"arp", "bass", "hats", "kick", "tune", "pad"}),
]


# ---------------------------------------------------------------------------
# Effects


def fx_button():
    return tone(1050, 0.04, 0.001, 0.009, 1.0, ((1, 1.0), (2, 0.25)), sweep_to=820)


def fx_merge():
    return (tone(440, 0.15, 0.012, 0.06, 1.0, SOFT_TRI, sweep_to=900)
            + tone(660, 0.15, 0.012, 0.05, 0.3, ((1, 1.0),), sweep_to=1350))


def fx_move():
    return tone(1500, 0.05, 0.001, 0.007, 1.0, ((1, 1.0), (2, 0.15)))


def fx_down():
    return (tone(170, 0.12, 0.002, 0.035, 1.0, SOFT_TRI, sweep_to=55)
            + noise(0.12, 3, 0.001, 0.008, 1800, 400, 0.5))


def fx_delete():
    return mix(0.15, [
        (0.0, tone(700, 0.025, 0.001, 0.01, 0.5, ((1, 1.0),), sweep_to=1400)),
        (0.008, tone(midi(88), 0.142, 0.002, 0.05, 0.8, BELL)),
        (0.040, tone(midi(95), 0.11, 0.002, 0.04, 0.45, BELL)),
    ])


def fx_explosion():
    return (noise(0.5, 5, 0.003, 0.12, 4000, 250, 1.0)
            + tone(90, 0.5, 0.004, 0.15, 0.8, ((1, 1.0),), sweep_to=32))


def fx_gameover():
    parts = [(t, tone(midi(n), ln, 0.01, ln * 0.45, g, SOFT_TRI, vibrato=0.006))
             for (t, n, ln, g) in ((0.0, 67, 0.45, 0.8), (0.3, 63, 0.45, 0.8), (0.6, 60, 0.9, 0.9))]
    parts.append((0.6, tone(midi(48), 0.9, 0.02, 0.4, 0.45, SOFT_TRI)))
    return mix(1.5, parts)


EFFECTS = [
    ("button.wav", fx_button),
    ("merge.wav", fx_merge),
    ("move.mp3", fx_move),
    ("down.mp4", fx_down),
    ("delete.wav", fx_delete),
    ("baoza.mp3", fx_explosion),
    ("gameover.mp3", fx_gameover),
]
LOOPS = [
    ("bkgin.mp3", 84, MENU, menu_events),
    ("bkgin02.mp3", 116, GAME, game_events),
]


def build(out):
    os.makedirs(out, exist_ok=True)
    for name, fn in EFFECTS:
        buf = finish(fn(), name)
        write_wav(os.path.join(out, name), buf, FX_RATE)
        print("wrote %-13s %6.3f s  peak %5.1f dBFS" % (name, len(buf) / FX_RATE, LEVELS[name]))
    for name, bpm, sections, events in LOOPS:
        buf = render_loop(bpm, sections, events, name)
        write_flac(os.path.join(out, name), buf, MUSIC_RATE)
        print("wrote %-13s %6.3f s  peak %5.1f dBFS  %d bytes" % (
            name, len(buf) / MUSIC_RATE, LEVELS[name], os.path.getsize(os.path.join(out, name))))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join("res", "sound"),
                    help="sound folder (default: res/sound)")
    build(ap.parse_args().out)


if __name__ == "__main__":
    main()
