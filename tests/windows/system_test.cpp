// The kit's Windows files (kit/windows/): paths with letters from anywhere
// (a player's user folder, the folder the zip was unpacked to), files that
// keep their bytes, and the player's folders taken from the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/places.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"

// After the kit's headers: windows.h makes macros of names kit.h declares.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Sources are compiled to CP932 bytes, so UTF-8 is written out: "Jürgen",
// "ユーザー" and the emoji that no code page has.
const char kJurgen[] = "J\xC3\xBCrgen";
const char kUser[] = "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC";
const char kEmoji[] = "\xF0\x9F\x8E\xAE";

std::string Utf8(const fs::path& path) {
  std::u8string s = path.generic_u8string();
  return std::string(s.begin(), s.end());
}

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The file's bytes, closed again (Windows removes no file held open).
std::string Contents(const std::string& utf8) {
  std::ifstream in(PathOf(utf8), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder under the system's temporary one.
std::string TempFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() / ("grelvane-" + std::string(name));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return Utf8(dir);
}

TEST(WindowsFiles, FoldersAndFilesWithLettersFromAnywhere) {
  std::string root = TempFolder("letters");
  std::string folder = root + "/" + kJurgen + "/" + kUser + "/" + kEmoji;
  ASSERT_TRUE(KitMakeFolders(folder.c_str()));
  EXPECT_TRUE(KitMakeFolders(folder.c_str()));  // made already: still fine
  EXPECT_TRUE(fs::is_directory(PathOf(folder)));
  std::string file = folder + "/settings.ini";
  EXPECT_FALSE(KitPathExists(file.c_str()));
  FILE* f = KitOpenFile(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("line one\nline two\n", f);  // text mode would write CR LF
  fclose(f);
  EXPECT_TRUE(KitPathExists(file.c_str()));
  EXPECT_EQ(fs::file_size(PathOf(file)), 18u);
  f = KitOpenFile(file.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[32] = "";
  ASSERT_TRUE(fgets(line, sizeof line, f));
  EXPECT_STREQ(line, "line one\n");
  fclose(f);
  fs::remove_all(PathOf(root));
}

TEST(WindowsFiles, PlayerFoldersFollowTheEnvironment) {
  std::string root = TempFolder("player");
  std::string roaming = root + "/" + kJurgen + "/Roaming", local = root + "/" + kUser + "/Local";
  std::wstring wide_roaming = PathOf(roaming).make_preferred().wstring();
  std::wstring wide_local = PathOf(local).make_preferred().wstring();
  _wputenv_s(L"APPDATA", wide_roaming.c_str());
  _wputenv_s(L"LOCALAPPDATA", wide_local.c_str());
  char path[PLACE_MAX];
  ASSERT_TRUE(SettingsPath(path, sizeof path));
  EXPECT_EQ(PathOf(path), PathOf(roaming + "/grelvane/settings.ini")) << path;
  ASSERT_TRUE(ScreenshotDir(path, sizeof path));
  EXPECT_EQ(PathOf(path), PathOf(local + "/grelvane/screenshots")) << path;
  ASSERT_TRUE(LogPath(path, sizeof path));
  EXPECT_EQ(PathOf(path), PathOf(local + "/grelvane/grelvane.log")) << path;
  // Not a path: the shell's own folder instead.
  _wputenv_s(L"APPDATA", L"somewhere");
  ASSERT_TRUE(SettingsPath(path, sizeof path));
  EXPECT_TRUE(PathOf(path).is_absolute()) << path;
  fs::remove_all(PathOf(root));
}

// What a player's file looks like after a save: the bytes exactly as given
// (no CR added), an old file replaced (a plain rename on Windows refuses
// to), folders made on the way, nothing left beside it; and where it cannot
// be written, -1 with what was there untouched.
TEST(WindowsFiles, SavedAtomically) {
  std::string root = TempFolder("saved");
  std::string folder = root + "/" + kJurgen + "/" + kUser;
  std::string blocker = root + "/a-file";  // a file where a folder would have to be
  std::ofstream(PathOf(blocker), std::ios::binary) << "kept\n";
  std::string existing = folder + "/progress.ini";
  fs::create_directories(PathOf(folder));
  std::ofstream(PathOf(existing), std::ios::binary) << "old progress\n";
  fs::create_directories(PathOf(folder + "/a-folder"));
  struct Case {
    std::string path, bytes;
    int result;
  } cases[] = {
      {folder + "/new/" + kEmoji + "/settings.ini", "[display]\nscale = 2\n", 0},
      {existing, "reached = 3\r\nlast line\n", 0},
      {folder + "/empty.ini", "", 0},
      {folder + "/a-folder", "text\n", -1},
      {blocker + "/settings.ini", "text\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SaveFileAtomically(c.path.c_str(), c.bytes.data(), (int)c.bytes.size()), c.result);
    if (c.result == 0) {
      EXPECT_EQ(Contents(c.path), c.bytes);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(PathOf(root))) {
      EXPECT_EQ(Utf8(entry.path()).find(".tmp"), std::string::npos) << Utf8(entry.path());
    }
  }
  EXPECT_TRUE(fs::is_directory(PathOf(folder + "/a-folder")));
  EXPECT_EQ(Contents(blocker), "kept\n");
  // A save over a file the player has open elsewhere without letting it be
  // replaced (an editor, a backup tool) fails and keeps the file as it was.
  HANDLE held = CreateFileW(PathOf(existing).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SaveFileAtomically(existing.c_str(), "lost\n", 5), -1);
  CloseHandle(held);
  EXPECT_EQ(Contents(existing), "reached = 3\r\nlast line\n");
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
    EXPECT_EQ(Utf8(entry.path()).find(".tmp"), std::string::npos) << Utf8(entry.path());
  }
  fs::remove_all(PathOf(root));
}

TEST(WindowsFiles, TheProgramsOwnFolder) {
  char dir[PLACE_MAX];
  ASSERT_TRUE(KitProgramDir(dir, sizeof dir));
  EXPECT_TRUE(fs::exists(PathOf(dir) / "windows_tests.exe")) << dir;
}

}  // namespace
