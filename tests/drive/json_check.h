// A strict check of one trace line: well-formed JSON, one object, and the
// keys every frame's object carries.
#pragma once

#include <string>

// "" when the line is a valid trace object of frame `frame`, else what is wrong.
std::string CheckTraceLine(const std::string& line, long long frame);
