"""Draws every picture of the game except the stage backgrounds: the heroine,
the bosses, the enemies, shots and effects, the status display, the
conversation portraits and the title, ending and game-over screens.

All of it is vector drawing (cairo) from the code in tools/art_*.py, with
seeded randomness only, so the output is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_cast  # noqa: E402
import art_creatures  # noqa: E402
import art_effects  # noqa: E402
import art_portraits  # noqa: E402
import art_screens  # noqa: E402
import game_facts  # noqa: E402


def generate(source_dir, out_dir):
    img = os.path.join(out_dir, 'img')
    facts = game_facts.facts(source_dir)
    art_cast.generate_cast(img, facts)
    art_creatures.generate_enemies(img, facts)
    art_effects.generate_effects(img, facts)
    art_portraits.generate_portraits(img, facts)
    art_screens.generate_screens(img)


if __name__ == '__main__':
    generate(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), sys.argv[1])
