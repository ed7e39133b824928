"""The facts the data must agree with, read from the game's own headers.

The game's C++ constants are the one place these are written; the tools read
them here instead of keeping copies:

    terrain/terrain.h     TERRAIN_SEGMENT_MAX      segments a stage map may hold
                          TERRAIN_WALL_DEGREES     steeper than this from the
                                                   horizontal is a wall
    enemy/enemy.h         ENEMY_PLACEMENT_ROWS     placements a stage may list
                          ENEMY_BEHAVIOURS         behaviour numbers 0..n-1
                          ENEMY_IMAGE_SETS         picture rows 0..n-1
    player/damage.h       kStage4Pits              stage 4's pits, left and right x
                          kStage4PitDepth          the depth below which they kill
    assets/catalogue.h    kSheetForms              every sheet the game cuts:
                                                   path, frames, cell width, height
    audio/audio.h         kSoundEffects            every effect's file and volume
                          kMusicVolume             the volume every piece plays at
    kit/kit.h             SOUND_VOLUME_MAX         the top of the volume scale, where
                                                   a sound the game leaves alone plays
    scene/script.h        SCRIPT_NAME_BYTES        a speaker's name, with its NUL
                          SCRIPT_TEXT_BYTES        a line's text, with its NUL
                          SCRIPT_LINES             the table's rows (one for the end)
    scene/scene.h         kPortraitFolders         each character's portrait folder
                                                   and its number of pictures

A header that no longer says what is looked for stops the build with the
header's name, rather than letting the data drift from the code.

    game_facts.py --headers    prints the headers read, one a line (the build
                               regenerates the data when one of them changes)
"""
import os
import re
import sys

HEADERS = ('terrain/terrain.h', 'enemy/enemy.h', 'player/damage.h', 'assets/catalogue.h',
           'audio/audio.h', 'kit/kit.h', 'scene/script.h', 'scene/scene.h')

_NUMBER = r'(-?\d+(?:\.\d*)?)f?'


def _code(source_dir, header):
    with open(os.path.join(source_dir, header), encoding='utf-8') as f:
        text = f.read()
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    return re.sub(r'//[^\n]*', ' ', text)


def _number(text):
    value = float(text)
    return int(value) if value.is_integer() else value


def _enum(code, header, name):
    found = re.search(r'\b' + name + r'\s*=\s*(\d+)\b', code)
    if not found:
        raise ValueError(f"{header}: no enumerator {name}")
    return int(found.group(1))


def _scalar(code, header, name):
    found = re.search(r'\b' + name + r'\s*=\s*' + _NUMBER + r'\s*;', code)
    if not found:
        raise ValueError(f"{header}: no constant {name}")
    return _number(found.group(1))


def _rows(code, header, name, row_pattern):
    """The rows of the brace-initialised table `name[] = { {...}, ... };`."""
    table = re.search(r'\b' + name + r'\s*\[\s*\]\s*=\s*\{(.*?)\};', code, flags=re.S)
    if not table:
        raise ValueError(f"{header}: no table {name}")
    body = table.group(1)
    rows = re.findall(r'\{([^{}]*)\}', body)
    parsed = []
    for row in rows:
        match = re.fullmatch(r'\s*' + row_pattern + r'\s*', row)
        if not match:
            raise ValueError(f"{header}: {name} row '{row.strip()}' is not understood")
        parsed.append(match.groups())
    if not parsed or re.sub(r'\{[^{}]*\}|[\s,]', '', body):
        raise ValueError(f"{header}: {name} is not a plain table of rows")
    return parsed


class GameFacts:
    def __init__(self, source_dir):
        code = {h: _code(source_dir, h) for h in HEADERS}
        terrain, enemy, damage, catalogue, audio, kit, script, scene = HEADERS
        self.segment_max = _enum(code[terrain], terrain, 'TERRAIN_SEGMENT_MAX')
        self.wall_degrees = _enum(code[terrain], terrain, 'TERRAIN_WALL_DEGREES')
        self.placement_rows = _enum(code[enemy], enemy, 'ENEMY_PLACEMENT_ROWS')
        self.behaviours = _enum(code[enemy], enemy, 'ENEMY_BEHAVIOURS')
        self.picture_rows = _enum(code[enemy], enemy, 'ENEMY_IMAGE_SETS')
        pair = _NUMBER + r'\s*,\s*' + _NUMBER
        self.stage4_pits = tuple((_number(left), _number(right)) for left, right
                                 in _rows(code[damage], damage, 'kStage4Pits', pair))
        self.stage4_pit_depth = _scalar(code[damage], damage, 'kStage4PitDepth')
        form = r'"([^"]+)"\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)'
        self._sheets = {path: (int(frames), int(w), int(h)) for path, frames, w, h
                        in _rows(code[catalogue], catalogue, 'kSheetForms', form)}
        self.volume_max = _scalar(code[kit], kit, 'SOUND_VOLUME_MAX')
        self.music_volume = _scalar(code[audio], audio, 'kMusicVolume')
        effect = r'(\d+)\s*,\s*"dat/se/([^"]+)"\s*,\s*(\d+|VOLUME_KIT_DEFAULT)'
        self._effect_volumes = {
            name: self.volume_max if volume == 'VOLUME_KIT_DEFAULT' else int(volume)
            for _, name, volume in _rows(code[audio], audio, 'kSoundEffects', effect)}
        self.script_name_bytes = _enum(code[script], script, 'SCRIPT_NAME_BYTES')
        self.script_text_bytes = _enum(code[script], script, 'SCRIPT_TEXT_BYTES')
        self.script_lines = _enum(code[script], script, 'SCRIPT_LINES')
        folder = r'"([^"]+)"\s*,\s*(\d+)'
        self.portrait_folders = tuple((name, int(pictures)) for name, pictures
                                      in _rows(code[scene], scene, 'kPortraitFolders', folder))

    def sheet(self, path):
        """(frames, cell width, cell height) of the sheet the game cuts from
        `path` (as the game names it, 'dat/img/...'), or None for a picture the
        game loads whole."""
        return self._sheets.get(path)

    def sheet_paths(self):
        return sorted(self._sheets)

    def effect_volume(self, name):
        """The volume the game plays the effect dat/se/`name` at, on the kit's
        0..volume_max scale (an effect left at the kit's own plays at the top)."""
        if name not in self._effect_volumes:
            raise ValueError(f"audio/audio.h: kSoundEffects has no dat/se/{name}")
        return self._effect_volumes[name]

    def effect_names(self):
        return sorted(self._effect_volumes)

    def names(self):
        """The values a map source may write by name instead of a number."""
        named = {}
        for number, (left, right) in enumerate(self.stage4_pits, 1):
            named[f"pit{number}.left"] = left
            named[f"pit{number}.right"] = right
        return named


_cache = {}


def facts(source_dir):
    """The facts of the repository at source_dir, read once per run."""
    key = os.path.abspath(source_dir)
    if key not in _cache:
        _cache[key] = GameFacts(key)
    return _cache[key]


def repository():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


if __name__ == '__main__':
    if sys.argv[1:] == ['--headers']:
        print('\n'.join(HEADERS))
    else:
        f = facts(repository())
        print(f"segments at most {f.segment_max}, placements at most {f.placement_rows}, "
              f"{f.behaviours} behaviours, {f.picture_rows} picture rows")
        print(f"stage 4 pits {f.stage4_pits}, deadly below y {f.stage4_pit_depth}, "
              f"walls steeper than {f.wall_degrees} degrees")
        print(f"music at volume {f.music_volume} of {f.volume_max}; effects:",
              ", ".join(f"{n} {f.effect_volume(n)}" for n in f.effect_names()))
        print(f"scripts: names {f.script_name_bytes} bytes, texts {f.script_text_bytes}, "
              f"{f.script_lines} rows; portraits {f.portrait_folders}")
        for path in f.sheet_paths():
            print(path, *f.sheet(path))
