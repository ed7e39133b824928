"""The game's nine music pieces (dat/bgm/*.ogg): instruments, drums, a
sequencer that folds every piece into a seamless loop, harmony, and the pieces
themselves. Each piece is a function of its two seeded random generators;
gen_audio.py levels, writes and encodes them.

Music pieces loop seamlessly: every piece is a whole number of bars, the sound
that rings past the last bar (note releases, echo, reverb) is folded back onto
the first bars, and the reverb is a circular convolution over the loop.
"""
import math

import numpy as np

from audio_common import SR, additive, env_adsr, env_exp, fft_filter, fm, midi_hz, noise, times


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
