#!/usr/bin/env python3
"""Synthesizes every sound of the game: the sixteen effects (dat/se/*.wav,
made in audio_effects.py) and the nine music pieces (dat/bgm/*.ogg, composed
in audio_music.py), both from the sound-making kit of audio_common.py. This
file levels them for the game, writes and encodes them.

Everything is computed from the code; nothing is read from source_dir but the
game's volumes (through game_facts.py). The same run always gives the same
bytes: the melodies and noises come from fixed seeds and the Ogg files are
encoded by oggenc with a fixed stream serial.

Levels. The game plays everything through the kit's volume curve (VolumeGain,
kit/common/kit_common.h: 10 dB per tenfold of the volume value; kit_gain_db
below is the same curve, and a test checks that the two agree), with music at
kMusicVolume and each effect at its volume in kSoundEffects (audio/audio.h):
the shot at 8 (-15 dB), the dash and the charge at 2 (-21 dB) and so on; warp
and boss shot keep the kit's own, the top of the scale (0 dB). Each effect is
scaled here so that after that gain its loudest 50 ms sits at the level in
audio_effects.EFFECTS, and each piece so that its average level after the
music gain is MUSIC_LEVEL_DB: the mix is balanced by the files, not by the
volumes.

Run directly to write into a directory and print level figures:
    python3 tools/gen_audio.py OUT_DIR
"""
import ctypes
import glob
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

import game_facts
from audio_common import SR, db, rms_windows
from audio_effects import EFFECTS
from audio_music import PIECES

OGG_SERIAL = 20240611
OGG_QUALITY = "4"

# The game's volumes, read from its headers.
_FACTS = game_facts.facts(game_facts.repository())
VOLUME_MAX = _FACTS.volume_max
MUSIC_VOLUME = _FACTS.music_volume
MUSIC_LEVEL_DB = -27.0      # average level of a piece as heard in the game
EFFECT_WINDOW = SR // 20    # 50 ms: the loudness of an effect is its loudest window


def kit_gain_db(volume):
    """The level change the kit applies for a volume on its 0..VOLUME_MAX scale."""
    return 10.0 * math.log10(volume / float(VOLUME_MAX))


# ---- levels ----------------------------------------------------------------------

PEAK_LIMIT = db(-0.3)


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


# ---- writing ---------------------------------------------------------------------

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


def generate_effects(se_dir, report):
    made = sorted(name for name, *_ in EFFECTS)
    if made != _FACTS.effect_names():
        raise ValueError(f"audio/audio.h: kSoundEffects plays {_FACTS.effect_names()}, "
                         f"the effects made are {made}")
    os.makedirs(se_dir, exist_ok=True)
    for index, (name, maker, heard) in enumerate(EFFECTS):
        volume = _FACTS.effect_volume(name)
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
    """What the sounds depend on: this file, the audio_*.py it draws on, the
    game's volumes and the encoder."""
    tools = os.path.dirname(os.path.abspath(__file__))
    h = hashlib.sha256()
    for path in [__file__] + sorted(glob.glob(os.path.join(tools, "audio_*.py"))):
        with open(path, "rb") as f:
            h.update(f.read())
    volumes = [(name, _FACTS.effect_volume(name)) for name, *_ in EFFECTS]
    h.update(repr((VOLUME_MAX, MUSIC_VOLUME, volumes)).encode())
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