"""The sound-making kit shared by the music and the effects: the sample rate,
levels in dB, pitches, filters, noise, envelopes and oscillators.

Everything here is a pure function of its arguments (and of the random
generator handed in), so the same calls always give the same samples.
"""
import math

import numpy as np

SR = 44100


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
