#!/usr/bin/env python3
"""Synthesizes every sound of the game: the sixteen effects (dat/se/*.wav) and
the nine music pieces (dat/bgm/*.ogg).

Everything is computed from the code below; nothing is read from source_dir.
The same run always gives the same bytes: the melodies and noises come from
fixed seeds and the Ogg files are encoded by oggenc with a fixed stream serial.

Music pieces loop seamlessly: every piece is a whole number of bars, the sound
that rings past the last bar (note releases, echo, reverb) is folded back onto
the first bars, and the reverb is a circular convolution over the loop.

Levels. The game plays everything through the kit's volume curve, gain =
sqrt(volume / 255) (10 dB per tenfold of the volume value), with music at 10
(-14 dB), the shot at 8 (-15 dB), the dash and the charge at 2 (-21 dB) and so
on; warp and boss shot keep the kit default of 255 (0 dB). Each effect is
scaled here so that after that gain its loudest 50 ms sits at the level in
EFFECTS below, and each piece so that its average level after the music gain
is MUSIC_LEVEL_DB: the mix is balanced by the files, not by the volumes.

Run directly to write into a directory and print level figures:
    python3 tools/gen_audio.py OUT_DIR
"""
import ctypes
import hashlib
import math
import os
import random
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

SR = 44100
OGG_SERIAL = 20240611
OGG_QUALITY = "4"

MUSIC_VOLUME = 10
MUSIC_LEVEL_DB = -27.0      # average level of a piece as heard in the game
EFFECT_WINDOW = SR // 20    # 50 ms: the loudness of an effect is its loudest window


def kit_gain_db(volume):
    """The level change the kit applies for a volume on its 0..255 scale."""
    return 10.0 * math.log10(volume / 255.0)


def db(x):
    return 10.0 ** (x / 20.0)


def midi_hz(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


# ---- small signal tools -------------------------------------------------------

def times(n):
    return np.arange(n) / SR


def fft_filter(x, low=None, high=None, slope=2.0):
    """Static low/high-pass on a whole signal in the frequency domain."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = np.ones_like(f)
    if high is not None:
        gain /= np.sqrt(1.0 + (f / high) ** (2 * slope))
    if low is not None:
        with np.errstate(divide="ignore"):
            gain /= np.sqrt(1.0 + (low / np.maximum(f, 1e-3)) ** (2 * slope))
    return np.fft.irfft(spectrum * gain, n)


def noise(rng, n):
    return rng.uniform(-1.0, 1.0, n)


def rms_windows(x, window):
    n = len(x) // window
    if n == 0:
        return np.array([math.sqrt(np.mean(x ** 2))])
    frames = x[: n * window].reshape(n, window)
    return np.sqrt(np.mean(frames ** 2, axis=1))


def env_exp(n, decay_s):
    return np.exp(-times(n) / decay_s)


def env_adsr(n_hold, attack, decay, sustain, release):
    """Attack, decay to sustain while the note is held, then release.
    Returns the envelope over hold + release samples."""
    n_rel = int(release * SR)
    t = times(n_hold)
    a = max(attack, 1e-4)
    env = np.where(t < a, t / a, sustain + (1 - sustain) * np.exp(-(t - a) / max(decay, 1e-4)))
    end = env[-1] if n_hold else 0.0
    tail = end * np.exp(-times(n_rel) / (release / 4.0 + 1e-4))
    tail *= np.linspace(1.0, 0.0, n_rel) if n_rel else tail
    return np.concatenate([env, tail])


# ---- oscillators --------------------------------------------------------------

COEFFS = {
    "saw": lambda k: 1.0 / k,
    "square": lambda k: np.where(k % 2 == 1, 1.0 / k, 0.0),
    "triangle": lambda k: np.where(k % 2 == 1, (-1.0) ** ((k - 1) // 2) / (k * k), 0.0),
    "pulse25": lambda k: np.sin(np.pi * k * 0.25) / k,
    "pulse125": lambda k: np.sin(np.pi * k * 0.125) / k,
    "flute": lambda k: np.select([k == 1, k == 2, k == 3, k == 4], [1.0, 0.25, 0.12, 0.05]),
    "organ": lambda k: np.select([k == 1, k == 2, k == 3, k == 4, k == 6, k == 8],
                                 [1.0, 0.6, 0.3, 0.35, 0.15, 0.2]),
    "choir": lambda k: np.select([k == 1, k == 2, k == 3, k == 4, k == 5, k == 6],
                                 [1.0, 0.5, 0.35, 0.1, 0.15, 0.05]),
    "harp": lambda k: 1.0 / k ** 1.6,
}
TABLE = 4096
_tables = {}


def wavetable(shape, f, cutoff):
    """One band-limited cycle of a harmonic recipe, rolled off above `cutoff`
    like a low-pass filter; harmonics above 18 kHz are left out."""
    key = (shape, round(f, 2), None if cutoff is None else round(cutoff, 1))
    if key not in _tables:
        kmax = max(1, min(int(18000 / f), TABLE // 2 - 1))
        k = np.arange(1, kmax + 1, dtype=float)
        a = COEFFS[shape](k)
        if cutoff is not None:
            a = a / np.sqrt(1.0 + (k * f / cutoff) ** 4)
        theta = 2 * np.pi * np.arange(TABLE) / TABLE
        table = a @ np.sin(np.outer(k, theta))
        _tables[key] = np.append(table, table[0])
    return _tables[key]


def read_table(table, ph):
    """The table read at a running phase (radians), linearly interpolated."""
    pos = ph * (TABLE / (2 * np.pi))
    pos %= TABLE
    i = pos.astype(np.int32)
    pos -= i
    slope = np.diff(table)
    return table[i] + slope[i] * pos


def additive(freq, n, shape, cutoff=None, vibrato=0.0, vib_rate=5.5, vib_delay=0.25,
             detune=0.0, sweep_to=None, sweep_s=0.08):
    """A harmonic recipe at `freq`. With `sweep_to` the tone starts with the
    cutoff `sweep_to` and darkens to `cutoff` over about sweep_s seconds (a
    filter envelope)."""
    t = times(n)
    f = freq * (2.0 ** (detune / 1200.0))
    if vibrato:
        ramp = np.clip((t - vib_delay) / 0.3, 0.0, 1.0)
        inst = f * (1.0 + vibrato * ramp * np.sin(2 * np.pi * vib_rate * t))
        ph = 2.0 * np.pi * np.cumsum(inst) / SR
    else:
        ph = 2.0 * np.pi * f * t
    out = read_table(wavetable(shape, f, cutoff), ph)
    if sweep_to is not None:
        bright = read_table(wavetable(shape, f, sweep_to), ph)
        w = np.exp(-t / sweep_s)
        out = out * (1.0 - w) + bright * w
    return out


def fm(freq, n, ratio, index, index_decay=None):
    """Two-operator FM: a sine carrier whose phase is moved by a modulator at
    ratio * freq; the index may decay over the note (bells, plucks, brass)."""
    t = times(n)
    idx = index * (np.exp(-t / index_decay) if index_decay else 1.0)
    mod = np.sin(2 * np.pi * freq * ratio * t)
    return np.sin(2 * np.pi * freq * t + idx * mod)


def sweep(f0, f1, n, curve=1.0):
    """Frequency per sample going from f0 to f1 (exponentially)."""
    u = np.linspace(0.0, 1.0, n) ** curve
    return f0 * (f1 / f0) ** u


def osc_sweep(freqs, shape="sine"):
    ph = 2.0 * np.pi * np.cumsum(freqs) / SR
    if shape == "sine":
        return np.sin(ph)
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.7 + 0.3 * np.sin(ph)
    if shape == "tri":
        return 2.0 / np.pi * np.arcsin(np.sin(ph))
    if shape == "saw":
        return 2.0 * ((ph / (2 * np.pi)) % 1.0) - 1.0
    raise ValueError(shape)


# ---- instruments (one note -> mono samples) -----------------------------------

def brass(f, n):
    bite = np.minimum(times(n) / 0.06, 1.0) * 0.3 + 0.7
    return bite * additive(f, n, "saw", cutoff=1400 * (f / 440) ** 0.5, vibrato=0.005,
                           sweep_to=3800 * (f / 440) ** 0.5, sweep_s=0.12)


def ensemble(shape, detunes, **kw):
    """Several slightly detuned copies of one tone, as a section plays."""
    return lambda f, n: sum(additive(f, n, shape, detune=d, **kw) for d in detunes) / len(detunes)


PAD_ENVELOPE = (0.35, 1.0, 0.8, 0.6)

# Every voice: (part, style) -> envelope (attack s, decay s, sustain, release s)
# and the tone, a function of frequency and length in samples.
# part   style       envelope                      tone
VOICES = {
    ("lead", "pulse"): ((0.01, 0.3, 0.7, 0.12),
                        lambda f, n: additive(f, n, "pulse25", cutoff=f * 6, vibrato=0.006)),
    ("lead", "brass"): ((0.04, 0.4, 0.8, 0.15), brass),
    ("lead", "flute"): ((0.06, 0.3, 0.85, 0.2),
                        lambda f, n: additive(f, n, "flute", vibrato=0.008, vib_rate=5.0)),
    ("lead", "bell"): ((0.002, 0.9, 0.0, 0.6), lambda f, n: fm(f, n, 3.5, 2.5, index_decay=0.4)),
    ("lead", "organ"): ((0.01, 0.2, 0.9, 0.1), lambda f, n: additive(f, n, "organ") * 0.6),
    ("lead", "square"): ((0.005, 0.15, 0.6, 0.08),
                         lambda f, n: additive(f, n, "square", cutoff=f * 8, vibrato=0.004)),
    ("bass", "saw"): ((0.004, 0.15, 0.6, 0.05),
                      lambda f, n: additive(f, n, "saw", cutoff=260, sweep_to=1800, sweep_s=0.07)),
    ("bass", "round"): ((0.006, 0.3, 0.7, 0.06),
                        lambda f, n: additive(f, n, "triangle") * 0.9 + 0.3 * np.sin(2 * np.pi * f * times(n))),
    ("bass", "fm"): ((0.003, 0.2, 0.5, 0.05), lambda f, n: fm(f, n, 1.0, 3.0, index_decay=0.08)),
    ("bass", "square"): ((0.003, 0.12, 0.55, 0.04),
                         lambda f, n: additive(f, n, "square", cutoff=700, sweep_to=1900, sweep_s=0.05)),
    ("pad", "stab"): ((0.008, 0.15, 0.5, 0.12), ensemble("saw", (-8, 7), cutoff=2600)),
    ("pad", "strings"): (PAD_ENVELOPE, ensemble("saw", (-9, 0, 8), cutoff=2200, vibrato=0.003)),
    ("pad", "choir"): (PAD_ENVELOPE, ensemble("choir", (-6, 5), vibrato=0.004, vib_rate=4.7)),
    ("pad", "warm"): (PAD_ENVELOPE, ensemble("triangle", (-7, 7))),
    ("arp", "pluck"): ((0.002, 0.12, 0.0, 0.1),
                       lambda f, n: additive(f, n, "pulse25", cutoff=600, sweep_to=4600, sweep_s=0.05)),
    ("arp", "glass"): ((0.002, 0.5, 0.0, 0.4), lambda f, n: fm(f, n, 2.0, 1.6, index_decay=0.25)),
    ("arp", "chip"): ((0.002, 0.08, 0.4, 0.03),
                      lambda f, n: additive(f, n, "pulse125", cutoff=f * 10)),
    ("arp", "harp"): ((0.002, 0.6, 0.0, 0.5),
                      lambda f, n: additive(f, n, "harp", cutoff=400, sweep_to=3400, sweep_s=0.4)),
}


def render_note(part, style, f, hold, vel):
    envelope, tone = VOICES[(part, style)]
    env = env_adsr(int(hold * SR), *envelope)
    return tone(f, len(env)) * env * vel


# ---- drums --------------------------------------------------------------------

def make_drums(rng):
    kit = {}
    n = int(0.45 * SR)
    f = 48 + 130 * np.exp(-times(n) / 0.035)
    kick = np.sin(2 * np.pi * np.cumsum(f) / SR) * env_exp(n, 0.18)
    click = fft_filter(noise(rng, n), low=1500) * env_exp(n, 0.004) * 0.5
    kit["k"] = np.tanh(1.6 * (kick + click))
    n = int(0.3 * SR)
    body = np.sin(2 * np.pi * 185 * times(n)) * env_exp(n, 0.05)
    rattle = fft_filter(noise(rng, n), low=1200, high=9000) * env_exp(n, 0.09)
    kit["s"] = 0.55 * body + 0.9 * rattle
    n = int(0.09 * SR)
    kit["h"] = fft_filter(noise(rng, n), low=7000) * env_exp(n, 0.018) * 0.9
    n = int(0.35 * SR)
    kit["o"] = fft_filter(noise(rng, n), low=6500) * env_exp(n, 0.11) * 0.8
    n = int(2.0 * SR)
    kit["c"] = fft_filter(noise(rng, n), low=3500) * env_exp(n, 0.55) * 0.8
    n = int(0.35 * SR)
    f = 90 + 80 * np.exp(-times(n) / 0.05)
    kit["t"] = np.sin(2 * np.pi * np.cumsum(f) / SR) * env_exp(n, 0.15)
    n = int(0.25 * SR)
    clap = fft_filter(noise(rng, n), low=900, high=5000)
    bursts = sum(np.where((times(n) >= d), np.exp(-(times(n) - d) / 0.012), 0) * (times(n) >= d)
                 for d in (0.0, 0.011, 0.022))
    kit["p"] = clap * (bursts * 0.6 + env_exp(n, 0.07) * 0.5)
    return kit


DRUM_PAN = {"k": 0.0, "s": 0.05, "h": 0.3, "o": 0.3, "c": -0.3, "t": -0.2, "p": 0.1}
DRUM_GAIN = {"k": 1.0, "s": 0.7, "h": 0.35, "o": 0.3, "c": 0.35, "t": 0.6, "p": 0.6}


# ---- the sequencer ------------------------------------------------------------

class Song:
    """A loop of `bars` bars; events are placed in beats from the start."""

    def __init__(self, bpm, bars, beats_per_bar=4, tail_s=4.0):
        self.spb = int(round(SR * 60.0 / bpm))      # samples per beat, exact
        self.bpb = beats_per_bar
        self.bars = bars
        self.n = self.spb * beats_per_bar * bars
        self.tail = int(tail_s * SR)
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros((2, self.n + self.tail))
        return self.buses[name]

    def place(self, bus, beat, mono, pan=0.0, gain=1.0):
        start = int(round(beat * self.spb)) % self.n
        buf = self.bus(bus)
        end = min(start + len(mono), buf.shape[1])
        seg = mono[: end - start] * gain
        left = math.cos((pan + 1) * math.pi / 4)
        right = math.sin((pan + 1) * math.pi / 4)
        buf[0, start:end] += seg * left
        buf[1, start:end] += seg * right

    def note(self, bus, kind, style, beat, midi, beats, vel=1.0, pan=0.0):
        hold = beats * self.spb / SR
        self.place(bus, beat, render_note(kind, style, midi_hz(midi), hold, vel), pan)

    def looped(self, name):
        """The bus folded onto the loop: what rings past the end sounds at the
        start. Returns a view of the bus itself."""
        buf = self.buses[name]
        pos = self.n
        while pos < buf.shape[1]:
            m = min(self.n, buf.shape[1] - pos)
            buf[:, :m] += buf[:, pos: pos + m]
            pos += m
        return buf[:, : self.n]


def circular_reverb(x, rng, seconds, damping_hz=5000.0):
    """Reverb as the circular convolution of the loop with a decaying noise
    response, so the reverb of the last bars rings on into the first."""
    n = x.shape[1]
    m = int(seconds * SR)
    out = np.empty_like(x)
    for ch in range(2):
        ir = noise(rng, m) * np.exp(-times(m) / (seconds / 6.9))
        ir = fft_filter(ir, low=180, high=damping_hz)
        ir[: int(0.012 * SR)] = 0.0                    # pre-delay
        ir /= math.sqrt(np.sum(ir ** 2))
        padded = np.zeros(n)
        padded[:m] = ir
        out[ch] = np.fft.irfft(np.fft.rfft(x[ch]) * np.fft.rfft(padded), n)
    return out


def echo(x, spb, beats, feedback=0.35, repeats=4, crossed=True):
    """Tempo-synced ping-pong echo; a roll of the loop is itself seamless."""
    out = np.zeros_like(x)
    d = int(beats * spb)
    for r in range(1, repeats + 1):
        shifted = np.roll(x, d * r, axis=1) * feedback ** r
        if crossed and r % 2:
            shifted = shifted[::-1]
        out += shifted
    return out


# ---- harmony helpers ------------------------------------------------------------

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}


class Key:
    def __init__(self, root, scale):
        self.root = root
        self.steps = SCALES[scale]

    def degree(self, d, octave=0):
        """Midi note of scale degree d (0-based, may exceed the octave)."""
        o, i = divmod(d, 7)
        return self.root + 12 * (o + octave) + self.steps[i]

    def chord(self, d, size=3):
        return [self.degree(d + 2 * i) for i in range(size)]


def chord_tone_degrees(chord_degree):
    return {chord_degree % 7, (chord_degree + 2) % 7, (chord_degree + 4) % 7}


def fit_note(key, d, tones, strong, low, high):
    """A strong note moves to the nearest chord tone; every note is folded
    into the voice's range."""
    if strong:
        candidates = [c for c in range(d - 3, d + 4) if c % 7 in tones]
        d = min(candidates, key=lambda c: (abs(c - d), c))
    while key.degree(d) > high:
        d -= 2 if (d - 2) % 7 in tones or not strong else 7
    while key.degree(d) < low:
        d += 2 if (d + 2) % 7 in tones or not strong else 7
    return d


def compose_melody(rnd, key, chords, rhythms, bpb, low, high, start_degree, leap=2):
    """A phrase over the given chords (one per bar, each bar with a rhythm of
    (beat, length) pairs), built the way a tune is: a two-bar motif, answered
    by the same shape moved onto the following chords, a contrasting pair in
    the third quarter, and a close on the root of the last chord. Notes on the
    first beat and long notes land on chord tones."""
    choices = [-2, -1, -1, 1, 1, 2, leap, -leap]
    notes = []
    d = start_degree
    motif = None
    for pair in range(0, len(chords), 2):
        fresh = motif is None or (pair // 2) % 4 == 2
        steps = []
        for bar in range(pair, min(pair + 2, len(chords))):
            tones = chord_tone_degrees(chords[bar])
            for beat, length in rhythms[bar]:
                i = len(steps)
                reuse = not fresh and i < len(motif)
                steps.append(motif[i] if reuse else rnd.choice(choices))
                d = fit_note(key, d + steps[-1], tones, beat == 0 or length >= 1.5, low, high)
                notes.append((bar * bpb + beat, length, d))
        if motif is None:
            motif = steps
    beat, length, d = notes[-1]
    root = chords[-1] % 7
    close = [c for c in range(d - 3, d + 4) if c % 7 == root and low <= key.degree(c) <= high]
    if close:
        notes[-1] = (beat, length, min(close, key=lambda c: abs(c - d)))
    return notes


def play_melody(song, bus, kind, style, key, notes, offset_beats, vel=1.0, pan=0.0,
                octave=0, gap=0.9):
    for beat, length, d in notes:
        song.note(bus, kind, style, offset_beats + beat, key.degree(d, octave), length * gap,
                  vel, pan)


def drum_bar(song, kit, bar, pattern, gain=1.0):
    """pattern: a dict from drum letter to a step string of 16 (4/4) or 12 (3/4)
    steps; 'x' a hit, 'X' an accent, '.' rest."""
    for letter, steps in pattern.items():
        per_step = song.bpb / len(steps)
        for i, c in enumerate(steps):
            if c == ".":
                continue
            vel = 1.0 if c == "X" else 0.72
            song.place("drums", bar * song.bpb + i * per_step, kit[letter],
                       DRUM_PAN[letter], DRUM_GAIN[letter] * vel * gain)


def bass_bar(song, key, bar, chord, pattern, style, octave=-2, vel=0.9):
    """pattern: step string; '1' root, '5' fifth, '8' octave, '3' third, '.' rest,
    '-' holds the previous note."""
    per_step = song.bpb / len(pattern)
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c in ".-":
            i += 1
            continue
        length = 1
        while i + length < len(pattern) and pattern[i + length] == "-":
            length += 1
        offset = {"1": 0, "3": 2, "5": 4, "8": 7, "7": 6}[c]
        midi = key.degree(chord + offset, octave)
        song.note("bass", "bass", style, bar * song.bpb + i * per_step, midi,
                  length * per_step * 0.92, vel)
        i += length


def pad_bar(song, key, bar, chord, style, beats=None, vel=0.32, octave=0):
    beats = beats or song.bpb
    for i, m in enumerate(key.chord(chord, 3)):
        song.note("pad", "pad", style, bar * song.bpb, m + 12 * octave, beats * 0.98, vel,
                  pan=(-0.4, 0.0, 0.4)[i])


def arp_bar(song, key, bar, chord, order, style, step_beats=0.5, octave=1, vel=0.35,
            pan=0.0):
    tones = key.chord(chord, 4)
    steps = int(song.bpb / step_beats)
    for i in range(steps):
        idx = order[i % len(order)]
        m = tones[idx % 4] + 12 * (octave + idx // 4)
        song.note("arp", "arp", style, bar * song.bpb + i * step_beats, m, step_beats * 0.9,
                  vel, pan)


BUS_GAIN = {"bass": 0.6}


def mixdown(song, rng, sends, reverb_s=1.8, echo_bus=None, echo_beats=0.75, gains=None):
    """Buses to the final stereo loop: folded tails, echo and reverb."""
    gains = dict(BUS_GAIN, **(gains or {}))
    out = np.zeros((2, song.n))
    wet_in = np.zeros((2, song.n))
    for name in song.buses:
        x = song.looped(name)
        x *= gains.get(name, 1.0)
        if echo_bus and name == echo_bus:
            x = x + echo(x, song.spb, echo_beats) * 0.6
        out += x
        if sends.get(name):
            wet_in += sends[name] * x
    out += circular_reverb(wet_in, rng, reverb_s)
    out -= np.mean(out, axis=1, keepdims=True)
    return out


def master(x):
    """Level the piece to the game's music level and round off the peaks below
    -1.5 dBFS, leaving the encoder room."""
    target_rms = db(MUSIC_LEVEL_DB - kit_gain_db(MUSIC_VOLUME))
    x = x * (target_rms / math.sqrt(np.mean(x ** 2)))
    knee, room = 0.6, 0.24
    mag = np.abs(x)
    over = mag > knee
    x[over] = np.sign(x[over]) * (knee + room * np.tanh((mag[over] - knee) / room))
    return x


# ---- the pieces -----------------------------------------------------------------

def bars_of(progression, repeats=1):
    return progression * repeats


def piece_title(rng, rnd):
    """Title: an unhurried, hopeful theme in D major; harp, strings, a flute."""
    key = Key(62, "major")
    song = Song(bpm=100, bars=24)
    prog_a = [0, 4, 5, 3, 0, 4, 3, 4]
    prog_b = [5, 3, 0, 4, 5, 3, 1, 4]
    prog = prog_a + prog_b + prog_a
    rhythms_a = [[(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)]]
    phrase_a = compose_melody(rnd, key, prog_a, rhythms_a * 4, 4, 69, 86, 7)
    phrase_b = compose_melody(rnd, key, prog_b, [[(0, 3), (3, 1)], [(0, 1), (1, 1), (2, 2)]] * 4,
                              4, 71, 88, 9)
    for bar, chord in enumerate(prog):
        pad_bar(song, key, bar, chord, "strings", vel=0.28)
        arp_bar(song, key, bar, chord, [0, 1, 2, 3, 4, 3, 2, 1], "harp", 0.5, 0, 0.3, pan=0.3)
        bass_bar(song, key, bar, chord, "1-------5---8---", "round", vel=0.6)
    play_melody(song, "lead", "lead", "flute", key, phrase_a, 0, 0.45, -0.1)
    play_melody(song, "lead", "lead", "flute", key, phrase_b, 32, 0.45, -0.1)
    play_melody(song, "lead", "lead", "bell", key, phrase_a, 64, 0.3, 0.15)
    play_melody(song, "lead", "lead", "flute", key, phrase_a, 64, 0.4, -0.1)
    kit = make_drums(rng)
    for bar in range(8, 24):
        drum_bar(song, kit, bar, {"k": "x.......x.......", "o": "........x.......",
                                  "h": "..x...x...x...x."}, 0.5)
    return mixdown(song, rng, {"lead": 0.35, "pad": 0.4, "arp": 0.3, "drums": 0.08}, 2.4,
                   echo_bus="lead")


def piece_stage0(rng, rnd):
    """Stage 1: bright and adventurous, E minor into G major, driving bass."""
    key = Key(64, "minor")
    song = Song(bpm=140, bars=32)
    prog_a = [0, 5, 2, 6] * 2
    prog_b = [5, 6, 2, 2, 5, 6, 4, 4]
    prog = prog_a + prog_b + prog_a + prog_b
    kit = make_drums(rng)
    r_a = [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 1.5)], [(0, 1.5), (1.5, 1.5), (3, 1)]]
    r_b = [[(0, 2), (2, 1), (3, 1)], [(0, 1), (1, 0.5), (1.5, 0.5), (2, 2)]]
    a1 = compose_melody(rnd, key, prog_a, r_a * 4, 4, 67, 84, 7)
    b1 = compose_melody(rnd, key, prog_b, r_b * 4, 4, 69, 86, 9)
    for bar, chord in enumerate(prog):
        bass_bar(song, key, bar, chord, "1.1.8.1.1.1.5.8." if bar % 8 < 7 else "1.1.8.1.5-5-3-8-",
                 "saw", vel=0.75)
        pad_bar(song, key, bar, chord, "warm", vel=0.22)
        arp_bar(song, key, bar, chord, [0, 2, 1, 2, 3, 2, 1, 2], "pluck", 0.5, 1, 0.45, pan=-0.35)
        fill = bar % 8 == 7
        drum_bar(song, kit, bar, {
            "k": "x.....x.x.......", "s": "....x.......x.x." if fill else "....x.......x...",
            "h": "x.x.x.x.x.x.x.x.", "c": "x..............." if bar % 16 == 0 else "................",
        })
    for start, phrase in ((0, a1), (32, b1), (64, a1), (96, b1)):
        play_melody(song, "lead", "lead", "pulse", key, phrase, start, 0.42, 0.1)
    play_melody(song, "lead", "lead", "square", key, a1, 64, 0.18, -0.3, octave=-1)
    return mixdown(song, rng, {"lead": 0.25, "pad": 0.3, "arp": 0.25, "drums": 0.1}, 1.4,
                   echo_bus="arp", echo_beats=0.75)


def piece_stage1(rng, rnd):
    """Stage 2: mysterious and floating, D dorian with glassy arpeggios and a
    loose half-time groove."""
    key = Key(62, "dorian")
    song = Song(bpm=105, bars=24)
    prog = [0, 3, 0, 3, 6, 3, 4, 0] * 3
    kit = make_drums(rng)
    r = [[(0, 3), (3, 1)], [(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 4)], [(0.5, 1), (1.5, 1), (2.5, 1.5)]]
    a = compose_melody(rnd, key, prog[:8], r * 2, 4, 62, 81, 4)
    b = compose_melody(rnd, key, prog[:8], r[::-1] * 2, 4, 65, 84, 7)
    for bar, chord in enumerate(prog):
        pad_bar(song, key, bar, chord, "choir", vel=0.3)
        arp_bar(song, key, bar, chord, [0, 2, 4, 1, 3, 5, 2, 4], "glass", 0.5, 0, 0.3,
                pan=0.4 if bar % 2 else -0.4)
        bass_bar(song, key, bar, chord, "1-----5-----8-..", "round", vel=0.6)
        if bar >= 8:
            drum_bar(song, kit, bar, {"k": "x.........x.....", "p": "........x.......",
                                      "h": "..x..x..x..x.xx."}, 0.7)
    play_melody(song, "lead", "lead", "flute", key, a, 32, 0.4, 0.0)
    play_melody(song, "lead", "lead", "flute", key, b, 64, 0.4, 0.0)
    play_melody(song, "lead", "lead", "bell", key, a, 0, 0.25, 0.2, octave=1)
    return mixdown(song, rng, {"lead": 0.45, "pad": 0.5, "arp": 0.45, "drums": 0.15}, 2.8,
                   echo_bus="lead", echo_beats=1.5)


def piece_stage2(rng, rnd):
    """Stage 3: tense and dark, C harmonic minor; staccato strings, toms and a
    creeping bass."""
    key = Key(60, "harmonic")
    song = Song(bpm=126, bars=32)
    prog = [0, 0, 5, 4, 0, 3, 1, 4] * 4
    kit = make_drums(rng)
    r = [[(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)], [(0, 2), (2, 2)]]
    a = compose_melody(rnd, key, prog[:8], r * 4, 4, 67, 84, 4, leap=3)
    b = compose_melody(rnd, key, prog[:8], r[::-1] * 4, 4, 67, 86, 7, leap=3)
    for bar, chord in enumerate(prog):
        bass_bar(song, key, bar, chord, "1.1.1.1.1.1.1.5.", "square", vel=0.7)
        for i, m in enumerate(key.chord(chord, 3)):
            for s in (0, 1.5, 3):
                song.note("pad", "pad", "stab", bar * 4 + s, m, 0.35, 0.3, (-0.3, 0, 0.3)[i])
        drum_bar(song, kit, bar, {"k": "x..x..x...x..x..", "t": "..........x...x." if bar % 4 == 3
                                  else "................", "s": "....x.......x...",
                                  "h": "xxx.xxx.xxx.xxx."}, 0.9)
    for start, phrase in ((32, a), (64, b), (96, a)):
        play_melody(song, "lead", "lead", "brass", key, phrase, start, 0.38, 0.05)
    play_melody(song, "lead", "lead", "organ", key, b, 0, 0.16, -0.2, octave=-1)
    return mixdown(song, rng, {"lead": 0.3, "pad": 0.35, "drums": 0.12}, 1.6,
                   echo_bus="lead", echo_beats=0.5)


def piece_stage3(rng, rnd):
    """Stage 4: the last stretch, F sharp minor at full tilt; racing arpeggios,
    a soaring brass line over pounding drums."""
    key = Key(66, "minor")
    song = Song(bpm=150, bars=40)
    prog_a = [0, 5, 6, 4] * 2
    prog_b = [3, 4, 2, 5, 3, 4, 6, 6]
    prog = prog_a + prog_b + prog_a + prog_b + prog_a
    kit = make_drums(rng)
    r_a = [[(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)], [(0, 3), (3, 0.5), (3.5, 0.5)]]
    r_b = [[(0, 2), (2, 2)], [(0, 1.5), (1.5, 1.5), (3, 1)]]
    a = compose_melody(rnd, key, prog_a, r_a * 4, 4, 66, 85, 7)
    b = compose_melody(rnd, key, prog_b, r_b * 4, 4, 69, 88, 9)
    for bar, chord in enumerate(prog):
        bass_bar(song, key, bar, chord, "1.8.1.8.1.8.5.8.", "fm", vel=0.7)
        pad_bar(song, key, bar, chord, "strings", vel=0.22)
        arp_bar(song, key, bar, chord, [0, 1, 2, 3, 4, 3, 2, 1], "chip", 0.25, 1, 0.3, pan=0.3)
        drum_bar(song, kit, bar, {"k": "x...x...x...x.x.", "s": "....X.......X..x",
                                  "h": "x.xxx.xxx.xxx.xx",
                                  "c": "x..............." if bar % 8 == 0 else "................"})
    for start, phrase in ((0, a), (32, b), (64, a), (96, b), (128, a)):
        play_melody(song, "lead", "lead", "brass", key, phrase, start, 0.4, -0.05)
    return mixdown(song, rng, {"lead": 0.25, "pad": 0.3, "arp": 0.2, "drums": 0.08}, 1.5,
                   echo_bus="arp", echo_beats=0.75)


def boss_piece(rng, rnd, root, scale, bpm, bars, prog, bass_pattern, bass_style, lead_style,
               arp_style, drums, pad_style="strings", beats_per_bar=4, riff_rhythms=None,
               reverb=1.3, gains=None):
    key = Key(root, scale)
    song = Song(bpm=bpm, bars=bars, beats_per_bar=beats_per_bar)
    kit = make_drums(rng)
    bpb = beats_per_bar
    half = prog[: len(prog) // 2]
    riffs = riff_rhythms or [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
                             [(0, 1.5), (1.5, 1.5), (3, 1)]]
    a = compose_melody(rnd, key, half, riffs * len(half), bpb, root + 3, root + 22, 7, leap=3)
    b = compose_melody(rnd, key, half, riffs[::-1] * len(half), bpb, root + 5, root + 24, 9, leap=4)
    for bar in range(bars):
        chord = prog[bar % len(prog)]
        bass_bar(song, key, bar, chord, bass_pattern, bass_style, vel=0.8)
        pad_bar(song, key, bar, chord, pad_style, vel=0.2)
        arp_bar(song, key, bar, chord, [0, 2, 1, 3, 2, 4, 3, 1], arp_style, 0.25, 1, 0.3, pan=-0.3)
        pattern = drums[bar % len(drums)]
        drum_bar(song, kit, bar, pattern)
    phrase_beats = len(half) * bpb
    for i, start in enumerate(range(0, bars * bpb, phrase_beats)):
        phrase = (a, b)[i % 2]
        play_melody(song, "lead", "lead", lead_style, key, phrase, start, 0.4, 0.05)
    return mixdown(song, rng, {"lead": 0.22, "pad": 0.3, "arp": 0.2, "drums": 0.06}, reverb,
                   echo_bus="lead", echo_beats=0.75, gains=gains)


def piece_boss0(rng, rnd):
    """Boss 1: a straight, hard-hitting A minor fight."""
    beat = {"k": "x.x...x.x.x...x.", "s": "....X.......X...", "h": "x.x.x.x.x.x.x.x."}
    crash = dict(beat, c="x...............")
    return boss_piece(rng, rnd, 57, "minor", 168, 32, [0, 0, 5, 6, 0, 0, 3, 4],
                      "1.1.1.8.1.1.5.7.", "saw", "brass", "pluck", [crash] + [beat] * 7)


def piece_boss1(rng, rnd):
    """Boss 2: frantic and exotic, B phrygian with chip arpeggios."""
    beat = {"k": "x..x..x...x..x..", "s": "....X..x....X...", "h": "xxxxxxxxxxxxxxxx"}
    fill = dict(beat, t="........x.x.x.xx")
    return boss_piece(rng, rnd, 59, "phrygian", 175, 32, [0, 1, 0, 6, 0, 1, 5, 6],
                      "1.11.1.11.1.8.7.", "square", "square", "chip", [beat] * 3 + [fill],
                      pad_style="choir")


def piece_boss2(rng, rnd):
    """Boss 3: a dark, whirling waltz in G harmonic minor for the knife
    thrower."""
    beat = {"k": "x...........", "s": "....x...x...", "h": "x.x.x.x.x.x."}
    accent = dict(beat, c="x...........", o="..........x.")
    riffs = [[(0, 1), (1, 1), (2, 1)], [(0, 2), (2, 0.5), (2.5, 0.5)]]
    return boss_piece(rng, rnd, 55, "harmonic", 180, 48, [0, 3, 4, 0, 5, 3, 4, 4],
                      "1...5...5...", "fm", "organ", "glass", [accent] + [beat] * 7,
                      pad_style="strings", beats_per_bar=3, riff_rhythms=riffs, reverb=2.0,
                      gains={"arp": 0.5})


def piece_boss3(rng, rnd):
    """Boss 4: the final battle, C minor; choir, organ lead and double kicks."""
    beat = {"k": "xxx.xxx.xxx.xxx.", "s": "....X.......X...", "h": "x.x.x.x.x.x.x.x."}
    turn = dict(beat, s="....X.......XxXX", c="x...............")
    return boss_piece(rng, rnd, 60, "harmonic", 150, 32, [0, 5, 3, 4, 0, 5, 1, 4],
                      "1.1.8.1.1.1.5.3.", "saw", "brass", "harp", [turn] + [beat] * 3,
                      pad_style="choir", reverb=1.8, gains={"drums": 0.6})


PIECES = [
    ("ttl_0", piece_title, 1),
    ("stg_0", piece_stage0, 2),
    ("stg_1", piece_stage1, 3),
    ("stg_2", piece_stage2, 4),
    ("stg_3", piece_stage3, 5),
    ("boss_0", piece_boss0, 6),
    ("boss_1", piece_boss1, 7),
    ("boss_2", piece_boss2, 8),
    ("boss_3", piece_boss3, 9),
]


# ---- sound effects ----------------------------------------------------------------

def fx_shot(rng):
    n = int(0.11 * SR)
    tone = osc_sweep(sweep(1400, 520, n, 0.6), "square") * env_exp(n, 0.035)
    click = fft_filter(noise(rng, n), low=3000) * env_exp(n, 0.006)
    return 0.7 * tone + 0.4 * click


def fx_jump(rng):
    n = int(0.17 * SR)
    tone = osc_sweep(sweep(260, 820, n, 0.7), "square")
    env = np.minimum(times(n) / 0.005, 1.0) * env_exp(n, 0.07)
    return tone * env


def fx_dash(rng):
    n = int(0.28 * SR)
    x = noise(rng, n)
    # A band of noise swept up then down: the air rushing past.
    lo = fft_filter(x, low=600, high=2000)
    hi = fft_filter(x, low=2500, high=7000)
    u = times(n) / (n / SR)
    mix = np.sin(np.pi * np.minimum(u * 1.6, 1.0))
    body = lo * (1 - mix) + hi * mix
    env = np.minimum(times(n) / 0.02, 1.0) * np.exp(-times(n) / 0.1)
    return np.tanh(2.5 * body * env)


def fx_damage(rng):
    n = int(0.32 * SR)
    tone = osc_sweep(sweep(320, 70, n, 0.8), "square")
    grit = fft_filter(noise(rng, n), high=3000)
    x = (0.7 * tone + 0.5 * grit) * env_exp(n, 0.11)
    return np.round(x * 12) / 12             # a little crushed


def fx_charged_shot(rng):
    n = int(0.55 * SR)
    f = sweep(1800, 160, n, 0.5)
    t = times(n)
    growl = np.sin(2 * np.pi * np.cumsum(f) / SR + 3 * np.exp(-t / 0.2) * np.sin(2 * np.pi * np.cumsum(f * 0.5) / SR))
    blast = fft_filter(noise(rng, n), high=2500) * env_exp(n, 0.09)
    sub = np.sin(2 * np.pi * np.cumsum(sweep(120, 45, n)) / SR) * env_exp(n, 0.2)
    return np.tanh(1.5 * (0.7 * growl * env_exp(n, 0.18) + 0.6 * blast + 0.7 * sub))


def fx_death(rng):
    n = int(1.1 * SR)
    t = times(n)
    notes = [76, 72, 67, 64, 60, 55]
    x = np.zeros(n)
    seg = int(0.09 * SR)
    for i, m in enumerate(notes):
        s = i * seg
        m_len = n - s
        x[s:] += additive(midi_hz(m), m_len, "square", cutoff=3000) * env_exp(m_len, 0.12) * 0.6
    wobble = 1 + 0.4 * np.sin(2 * np.pi * 9 * t)
    low = np.sin(2 * np.pi * np.cumsum(sweep(200, 40, n)) / SR) * env_exp(n, 0.4)
    return (x * wobble + 0.5 * low) * np.minimum(1.0, (n - np.arange(n)) / (0.1 * SR))


def fx_enemy_damage(rng):
    n = int(0.085 * SR)
    ping = fm(1250, n, 1.41, 4.0, index_decay=0.02) * env_exp(n, 0.025)
    click = fft_filter(noise(rng, n), low=2000) * env_exp(n, 0.005)
    return 0.7 * ping + 0.5 * click


def fx_enemy_death(rng):
    n = int(0.6 * SR)
    boom = fft_filter(noise(rng, n), high=1800) * env_exp(n, 0.16)
    crackle = fft_filter(noise(rng, n), low=2500) * env_exp(n, 0.05)
    thump = np.sin(2 * np.pi * np.cumsum(sweep(140, 40, n)) / SR) * env_exp(n, 0.12)
    return np.tanh(1.8 * (0.9 * boom + 0.3 * crackle + 0.8 * thump))


def fx_enemy_attack(rng):
    n = int(0.32 * SR)
    f = sweep(180, 900, n, 1.5)
    buzz = osc_sweep(f, "saw")
    env = np.minimum(times(n) / 0.02, 1.0) * np.minimum(1.0, (n - np.arange(n)) / (0.06 * SR))
    return fft_filter(buzz, high=4000) * env * (0.7 + 0.3 * np.sin(2 * np.pi * 30 * times(n)))


def fx_charge(rng):
    n = int(0.42 * SR)
    t = times(n)
    f = sweep(500, 1300, n, 0.8)
    shimmer = np.sin(2 * np.pi * np.cumsum(f) / SR) + 0.5 * np.sin(2 * np.pi * np.cumsum(f * 1.5) / SR)
    trem = 0.6 + 0.4 * np.sin(2 * np.pi * 24 * t)
    env = np.minimum(t / 0.05, 1.0) * np.minimum(1.0, (n - np.arange(n)) / (0.12 * SR))
    return shimmer * trem * env


def fx_menu_decide(rng):
    n = int(0.32 * SR)
    x = np.zeros(n)
    for i, m in enumerate((79, 86, 91)):
        s = int(i * 0.045 * SR)
        x[s:] += fm(midi_hz(m), n - s, 2.0, 1.5, index_decay=0.08) * env_exp(n - s, 0.1)
    return x


def fx_menu_select(rng):
    n = int(0.09 * SR)
    return additive(midi_hz(88), n, "pulse25", cutoff=6000) * env_exp(n, 0.025)


def fx_bomb(rng):
    n = int(1.4 * SR)
    t = times(n)
    rise = np.sin(2 * np.pi * np.cumsum(sweep(300, 1500, n, 0.4)) / SR) * np.exp(-t / 0.25) * 0.4
    boom = fft_filter(noise(rng, n), high=1200) * np.exp(-t / 0.45)
    sub = np.sin(2 * np.pi * np.cumsum(sweep(90, 30, n)) / SR) * np.exp(-t / 0.5)
    sparkle = fft_filter(noise(rng, n), low=5000) * np.exp(-t / 0.3) * (0.5 + 0.5 * np.sin(2 * np.pi * 13 * t))
    attack = np.minimum(t / 0.01, 1.0)
    return np.tanh(1.6 * attack * (rise + boom + 0.9 * sub + 0.25 * sparkle))


def fx_knife(rng):
    n = int(0.2 * SR)
    swish = fft_filter(noise(rng, n), low=3000, high=9000) * np.sin(np.pi * np.minimum(times(n) / 0.12, 1.0))
    ring = fm(2600, n, 2.76, 2.0, index_decay=0.05) * env_exp(n, 0.06) * np.where(times(n) > 0.06, 1.0, 0.0)
    return 0.7 * swish + 0.35 * np.roll(ring, int(0.06 * SR))


def fx_warp(rng):
    n = int(0.5 * SR)
    t = times(n)
    f = sweep(1800, 200, n, 0.7) * (1 + 0.15 * np.sin(2 * np.pi * 18 * t))
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) + 0.5 * np.sin(2 * np.pi * np.cumsum(f * 1.51) / SR)
    env = np.minimum(t / 0.01, 1.0) * np.exp(-t / 0.2)
    return x * env


def fx_boss_shot(rng):
    n = int(0.22 * SR)
    t = times(n)
    tone = osc_sweep(sweep(700, 180, n, 0.5), "saw")
    body = fft_filter(tone, high=2500) * env_exp(n, 0.07)
    puff = fft_filter(noise(rng, n), low=400, high=3000) * env_exp(n, 0.03)
    return np.tanh(1.5 * (0.8 * body + 0.5 * puff)) * np.minimum(t / 0.003, 1.0)


# file                   maker            kit volume  heard level (dB, loudest 50 ms)
EFFECTS = [
    ("frima_shot.wav", fx_shot, 8, -27.0),
    ("ch_jump.wav", fx_jump, 32, -25.0),
    ("ch_dash.wav", fx_dash, 2, -28.0),
    ("ch_damage.wav", fx_damage, 32, -20.0),
    ("frima_tameshot.wav", fx_charged_shot, 128, -18.0),
    ("ch_death.wav", fx_death, 32, -19.0),
    ("e_damage.wav", fx_enemy_damage, 128, -25.0),
    ("e_death.wav", fx_enemy_death, 32, -22.0),
    ("e_atack.wav", fx_enemy_attack, 32, -25.0),
    ("tame.wav", fx_charge, 2, -30.0),
    ("button_kettei.wav", fx_menu_decide, 32, -22.0),
    ("button_sentaku.wav", fx_menu_select, 32, -25.0),
    ("ch_bomb.wav", fx_bomb, 128, -16.0),
    ("dolcet_knife1.wav", fx_knife, 16, -24.0),
    ("dolcet_warp.wav", fx_warp, 255, -22.0),
    ("boss_shot.wav", fx_boss_shot, 255, -25.0),
]


# ---- writing ---------------------------------------------------------------------

PEAK_LIMIT = db(-0.3)


def to_pcm16(x):
    """Float samples (channels x n, or n) to interleaved little-endian 16-bit."""
    x = np.atleast_2d(x)
    pcm = np.clip(np.round(x.T * 32767.0), -32768, 32767).astype("<i2")
    return pcm.tobytes()


def write_wav(path, x):
    x = np.atleast_2d(x)
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm16(x))


def level_effect(x, volume, heard_db):
    """Scale an effect so that, played at `volume`, its loudest 50 ms is heard
    at heard_db. Returns the samples and the level actually reached (a sound
    that would have to exceed full scale is held at the peak limit)."""
    x = x - np.mean(x)
    loudest = np.max(rms_windows(x, EFFECT_WINDOW))
    want = db(heard_db - kit_gain_db(volume))
    x = x * (want / loudest)
    peak = np.max(np.abs(x))
    if peak > PEAK_LIMIT:
        x *= PEAK_LIMIT / peak
    fade = min(len(x), int(0.004 * SR))
    x[-fade:] *= np.linspace(1.0, 0.0, fade)       # no click at the end
    reached = 20 * math.log10(np.max(rms_windows(x, EFFECT_WINDOW))) + kit_gain_db(volume)
    return x, reached


def generate_effects(se_dir, report):
    os.makedirs(se_dir, exist_ok=True)
    for index, (name, maker, volume, heard) in enumerate(EFFECTS):
        rng = np.random.Generator(np.random.PCG64(1000 + index))
        x, reached = level_effect(maker(rng), volume, heard)
        write_wav(os.path.join(se_dir, name), np.stack([x, x]))
        report.append(f"se/{name}: {len(x) / SR:.2f} s, volume {volume}, heard {reached:.1f} dB")


def generate_music(bgm_dir, report):
    os.makedirs(bgm_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        jobs = []
        for name, maker, seed in PIECES:
            rng = np.random.Generator(np.random.PCG64(seed))
            rnd = random.Random(seed)
            x = master(maker(rng, rnd))
            wav_path = os.path.join(tmp, name + ".wav")
            write_wav(wav_path, x)
            heard = 20 * math.log10(math.sqrt(np.mean(x ** 2))) + kit_gain_db(MUSIC_VOLUME)
            report.append(f"bgm/{name}.ogg: {x.shape[1] / SR:.1f} s, heard {heard:.1f} dB, "
                          f"peak {20 * math.log10(np.max(np.abs(x))):.1f} dBFS")
            # The encoder runs while the next piece is computed.
            jobs.append(subprocess.Popen(
                ["oggenc", "-Q", "-q", OGG_QUALITY, "-s", str(OGG_SERIAL), "--discard-comments",
                 "-o", os.path.join(bgm_dir, name + ".ogg"), wav_path]))
        for job in jobs:
            if job.wait() != 0:
                raise RuntimeError("oggenc failed")


def outputs(out_dir):
    return ([os.path.join(out_dir, "se", name) for name, *_ in EFFECTS] +
            [os.path.join(out_dir, "bgm", name + ".ogg") for name, *_ in PIECES])


def generator_digest():
    """What the sounds depend on: this file and the encoder."""
    h = hashlib.sha256(open(__file__, "rb").read())
    h.update(subprocess.run(["oggenc", "--version"], capture_output=True, check=True).stdout)
    return h.hexdigest()


def keep_freed_memory():
    """The mixing makes and drops many arrays of tens of megabytes; letting the
    C library keep that memory instead of handing it back to the system and
    faulting it in again halves the time taken."""
    try:
        libc = ctypes.CDLL("libc.so.6")
        libc.mallopt(-3, 1 << 30)  # M_MMAP_THRESHOLD
        libc.mallopt(-1, 1 << 30)  # M_TRIM_THRESHOLD
    except (OSError, AttributeError):
        pass


def generate(source_dir, out_dir, report=None):
    """Writes the sounds, unless the ones already there came from this very
    generator (the data tree is rebuilt whenever any of its tools changes)."""
    report = report if report is not None else []
    stamp = os.path.join(out_dir, "bgm", ".gen_audio")
    digest = generator_digest()
    if all(os.path.exists(p) for p in outputs(out_dir)) and os.path.exists(stamp):
        with open(stamp) as f:
            if f.read().strip() == digest:
                report.append("sounds unchanged")
                return report
    keep_freed_memory()
    generate_effects(os.path.join(out_dir, "se"), report)
    generate_music(os.path.join(out_dir, "bgm"), report)
    with open(stamp, "w") as f:
        f.write(digest + "\n")
    return report


if __name__ == "__main__":
    started = time.time()
    lines = generate(None, sys.argv[1] if len(sys.argv) > 1 else "dat")
    print("\n".join(lines))
    print(f"{time.time() - started:.1f} s")
