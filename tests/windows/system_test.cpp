// The kit's Windows files (kit/windows/): paths with letters from anywhere
// (a player's user folder, the folder the zip was unpacked to), files that
// keep their bytes, and the player's folders taken from the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/places.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"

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

TEST(WindowsFiles, TheProgramsOwnFolder) {
  char dir[PLACE_MAX];
  ASSERT_TRUE(KitProgramDir(dir, sizeof dir));
  EXPECT_TRUE(fs::exists(PathOf(dir) / "windows_tests.exe")) << dir;
}

}  // namespace
