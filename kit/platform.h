// What the kit asks of the system under it. Each answer lives in the files of
// one folder per system, kit/linux/, kit/windows/ or kit/web/ (the browser),
// and the build compiles one folder; everything else in the kit is the same
// on every system, the CP932 codec included (kit/common/text.cpp, its tables
// made at build time). Paths are UTF-8 throughout. Internal to the kit (the
// calls the program's entry needs are passed on in kit_host.h, KitOpenFile in
// kit.h).
//
//   files.cpp   files, folders, the program's folder, the player's folders,
//               the process
//   memory.cpp  the picture heap (sdl_internal.h declares it)
//   fonts.cpp   finding a font file by family
//
// The browser also runs the program differently: the page calls the frames
// and no frame may sleep, so kit/web/ has its own frames.cpp, clock.cpp and
// message_box.cpp in place of the desktop's (dist/web/web.cmake names them).
#pragma once

#include <string>

// Makes the folder and any missing parents. False when it cannot.
bool KitMakeFolders(const char* path);
bool KitPathExists(const char* path);
// stderr sent nowhere while a library is kept quiet: what KitRestoreStderr
// takes back (-1 when stderr could not be muted).
int KitMuteStderr();
void KitRestoreStderr(int saved);
// The folder of the running program, "" when it cannot be told.
std::string KitProgramFolder();
// Where a process can be copied by fork: `before` runs ahead of each fork,
// `in_parent` and `in_child` after it on either side. False when they cannot
// be set; true on a system without fork, where there is nothing to guard.
bool KitAroundFork(void (*before)(), void (*in_parent)(), void (*in_child)());
// The running process's number; a child made by fork has a number of its own.
long KitProcessId();

// The file of the first of `families` (at most every one of them) that is
// installed and has Japanese letters; with `exact` only the first family
// itself will do. Empty when there is none.
std::string KitFontFileOf(const char* const* families, int count, bool exact);
// What the first lookup would set up (fontconfig reads its configuration, a
// few milliseconds), done ahead: the kit runs it on its worker while the
// game's thread loads the title. Lookups wait for it.
void KitPrepareFontLookup();
// What the lookups keep (fontconfig's cache) let go, at the kit's end.
void KitForgetFonts();
