// The game's own sine, cosine and arc tangent. C libraries round these
// differently (glibc, MinGW's and the browser's give answers an ulp or more
// apart), and a replay must play to the same frames on every platform: so
// play calls these, built from + - * / alone, which give the same bits
// wherever IEEE arithmetic is done as written (the build keeps the compiler
// from fusing or reordering it). Within an ulp or so of the exact values.
// The overloads follow std::sin and its kin: float in, float out.
#pragma once

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
float Sin(float x);
float Cos(float x);
float Atan2(float y, float x);
