// UTF-8 and the UTF-16 of Windows' wide calls, for kit/windows/ alone.
#pragma once

#include <string>

std::wstring WideOf(const char* utf8);
std::string Utf8Of(const wchar_t* wide);
