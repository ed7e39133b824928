"""Builds the four stages from their sources in dat/mapsrc/stageN.txt: for each,
the terrain segments (mapdat/stageNmap.txt) and enemy placements
(csv/stage(N-1).csv) from tools/stage_source.py, where the source format is
described, and the two halves of the stage picture (img/stageN/haikei1.jpg,
haikei2.jpg) from tools/stage_art.py.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import game_facts  # noqa: E402
import stage_art  # noqa: E402
import stage_source  # noqa: E402


def generate(source_dir, out_dir, stages=(1, 2, 3, 4)):
    facts = game_facts.facts(source_dir)
    looks = stage_art.stage_looks()
    for stage in stages:
        started = time.monotonic()
        source, count, enemies = stage_source.build_stage_data(stage, source_dir, out_dir)
        stage_art.write_stage_picture(stage, source, out_dir, facts, looks)
        print(f"gen_stages: stage {stage}: {count} segments, {enemies} enemies, "
              f"{time.monotonic() - started:.1f} s", flush=True)


if __name__ == '__main__':
    # gen_stages.py SOURCE_DIR OUT_DIR [stage ...]: one stage at a time while
    # working on a map.
    chosen = tuple(int(a) for a in sys.argv[3:]) or (1, 2, 3, 4)
    generate(sys.argv[1], sys.argv[2], chosen)
