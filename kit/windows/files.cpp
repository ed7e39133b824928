// Files, folders and the program's place on Windows. The game's paths are
// UTF-8; every call here goes through Windows' wide (UTF-16) form, so a
// player whose user folder or unpacked game has letters outside the system's
// code page is served all the same.
// The kit's headers come first: windows.h makes macros of names kit.h
// declares (MB_OK and its kind).
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"
#include "kit/windows/windows_text.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // the C++ library may have set it
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

std::wstring WideOf(const char* utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 0) return L"";
  std::wstring wide((size_t)n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
  wide.resize((size_t)n - 1);
  return wide;
}

std::string Utf8Of(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return "";
  std::string utf8((size_t)n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  utf8.resize((size_t)n - 1);
  return utf8;
}

// The game writes its paths with '/'; Windows takes either.
static std::string ForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Binary always: a text-mode file would turn every "\n" the game writes
// into "\r\n", and the traces and replays must be the same bytes as on Linux.
FILE* KitOpenFile(const char* path, const char* mode) {
  std::wstring wide_mode = WideOf(mode);
  if (wide_mode.find(L'b') == std::wstring::npos) wide_mode += L'b';
  return _wfopen(WideOf(path).c_str(), wide_mode.c_str());
}

bool KitMakeFolders(const char* path) {
  std::string all = ForwardSlashes(path);
  for (size_t slash = all.find('/', 1);; slash = all.find('/', slash + 1)) {
    std::string part = all.substr(0, slash);
    bool drive = part.size() == 2 && part[1] == ':';  // "C:" is no folder to make
    if (!drive && !part.empty() && part.back() != '/' && !CreateDirectoryW(WideOf(part.c_str()).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
    if (slash == std::string::npos) return true;
  }
}

bool KitPathExists(const char* path) { return GetFileAttributesW(WideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

int KitMuteStderr() {
  fflush(stderr);
  int saved = _dup(2);
  int null = _open("NUL", _O_WRONLY);
  if (saved < 0 || null < 0 || _dup2(null, 2) < 0) {
    if (saved >= 0) _close(saved);
    saved = -1;
  }
  if (null >= 0) _close(null);
  return saved;
}

void KitRestoreStderr(int saved) {
  if (saved < 0) return;
  fflush(stderr);
  _dup2(saved, 2);
  _close(saved);
}

std::string KitProgramFolder() {
  std::vector<wchar_t> path(32768);
  DWORD n = GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
  if (n == 0 || n >= path.size()) return "";
  std::string utf8 = ForwardSlashes(Utf8Of(path.data()));
  size_t slash = utf8.rfind('/');
  return slash == std::string::npos ? "" : utf8.substr(0, slash);
}

void KitProgramStart(int* argc, char*** argv) {
  if (_fileno(stdout) >= 0) _setmode(_fileno(stdout), _O_BINARY);  // none when started from the desktop
  if (_fileno(stderr) >= 0) _setmode(_fileno(stderr), _O_BINARY);
  static std::vector<std::string> kept;
  static std::vector<char*> pointers;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return;
  kept.clear();
  for (int i = 0; i < count; i++) kept.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  pointers.clear();
  for (std::string& a : kept) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

int KitProgramDir(char* out, int size) {
  return snprintf(out, (size_t)size, "%s", KitProgramFolder().c_str()) > 0;
}

// The variable when it holds an absolute path (so a test or a portable
// setup can move it), else the folder the shell knows.
int KitPlayerDir(int which, char* out, int size) {
  const wchar_t* variable = which == KIT_PLAYER_SETTINGS ? L"APPDATA" : L"LOCALAPPDATA";
  const wchar_t* value = _wgetenv(variable);
  std::string path;
  if (value && value[0] && value[1] == L':') {
    path = Utf8Of(value);
  } else {
    wchar_t* known = nullptr;
    const KNOWNFOLDERID& id = which == KIT_PLAYER_SETTINGS ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
    if (SHGetKnownFolderPath(id, 0, nullptr, &known) == S_OK) path = Utf8Of(known);
    CoTaskMemFree(known);
  }
  if (path.empty()) return 0;
  return snprintf(out, (size_t)size, "%s", ForwardSlashes(path).c_str()) > 0;
}

// ---- stderr kept in a log -------------------------------------------------------
// A program started from the desktop has no stderr at all: the log takes its
// place. One started from a terminal keeps its stderr, and a thread copies
// everything written there into the log as well.

static FILE* log_file;
static int tee_read = -1, tee_saved = -1;
static std::thread tee;

static bool HasStderr() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN &&
         _fileno(stderr) >= 0;
}

static void CopyToBoth() {
  char buffer[4096];
  for (int n; (n = _read(tee_read, buffer, sizeof buffer)) > 0;) {
    _write(tee_saved, buffer, (unsigned)n);
    fwrite(buffer, 1, (size_t)n, log_file);
    fflush(log_file);
  }
}

// At the program's end: the pipe closed, so the thread writes what is left
// and stops.
static void StopTee() {
  fflush(stderr);
  _dup2(tee_saved, 2);
  tee.join();
  fclose(log_file);
}

void KitLogStderrTo(const char* path) {
  if (log_file) return;
  std::string folder = ForwardSlashes(path);
  size_t slash = folder.rfind('/');
  if (slash != std::string::npos) KitMakeFolders(folder.substr(0, slash).c_str());
  if (!HasStderr()) {  // started from the desktop
    if (_wfreopen(WideOf(path).c_str(), L"wb", stderr)) setvbuf(stderr, nullptr, _IONBF, 0);
    return;
  }
  int pipe[2];
  log_file = KitOpenFile(path, "wb");
  if (!log_file) return;
  if (_pipe(pipe, 4096, _O_BINARY) != 0) {
    fclose(log_file);
    log_file = nullptr;
    return;
  }
  fflush(stderr);
  tee_saved = _dup(2);
  _dup2(pipe[1], 2);
  _close(pipe[1]);
  tee_read = pipe[0];
  tee = std::thread(CopyToBoth);
  atexit(StopTee);
}

// Started from a terminal, stderr is seen; from the desktop, the log keeps
// it and the box (the backend's) is what the player sees.
void KitReportFatal(const char* utf8) {
  fputs(utf8, stderr);
  fflush(stderr);
  KitShowFatalBox(utf8);
}

// The temporary file sits in the same folder, so the move never crosses a
// volume; it is named after the process, so two games never share one.
// MoveFileExW replaces the old file in one step, and with WRITE_THROUGH
// returns only once the move is on the disk.
int SaveFileAtomically(const char* path, const char* bytes, int size) {
  if (!path || !*path || size < 0 || (size > 0 && !bytes)) return -1;
  std::string target = ForwardSlashes(path);
  size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0 && !KitMakeFolders(target.substr(0, slash).c_str())) return -1;
  std::wstring wide_target = WideOf(target.c_str());
  std::wstring temporary = wide_target + L".tmp-" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  bool written = true;
  for (int done = 0; written && done < size;) {
    DWORD n = 0;
    written = WriteFile(file, bytes + done, (DWORD)(size - done), &n, nullptr) && n > 0;
    done += (int)n;
  }
  written = written && FlushFileBuffers(file);
  written = CloseHandle(file) && written;
  if (!written ||
      !MoveFileExW(temporary.c_str(), wide_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return -1;
  }
  return 0;
}

// Windows makes no child by copying a process: nothing to prepare for one.
bool KitAroundFork(void (*)(), void (*)(), void (*)()) { return true; }

long KitProcessId() { return (long)GetCurrentProcessId(); }
