"""The game's sixteen sound effects (dat/se/*.wav): one maker per effect, a
function of its seeded random generator, and the level each is heard at.
The volume each plays at is the game's (kSoundEffects, audio/audio.h);
gen_audio.py levels and writes them.
"""
import numpy as np

from audio_common import SR, additive, env_exp, fft_filter, fm, midi_hz, noise, osc_sweep, sweep, times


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


# file                   maker             heard level (dB, loudest 50 ms)
EFFECTS = [
    ("frima_shot.wav", fx_shot, -27.0),
    ("ch_jump.wav", fx_jump, -25.0),
    ("ch_dash.wav", fx_dash, -28.0),
    ("ch_damage.wav", fx_damage, -20.0),
    ("frima_tameshot.wav", fx_charged_shot, -18.0),
    ("ch_death.wav", fx_death, -19.0),
    ("e_damage.wav", fx_enemy_damage, -25.0),
    ("e_death.wav", fx_enemy_death, -22.0),
    ("e_atack.wav", fx_enemy_attack, -25.0),
    ("tame.wav", fx_charge, -30.0),
    ("button_kettei.wav", fx_menu_decide, -22.0),
    ("button_sentaku.wav", fx_menu_select, -25.0),
    ("ch_bomb.wav", fx_bomb, -16.0),
    ("dolcet_knife1.wav", fx_knife, -24.0),
    ("dolcet_warp.wav", fx_warp, -22.0),
    ("boss_shot.wav", fx_boss_shot, -25.0),
]
