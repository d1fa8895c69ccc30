#pragma once
// The game's one seeded random generator: a run with the same seed repeats exactly.

#include <cstdint>

namespace engine {

namespace Random {
void InitState(uint64_t seed);
// a .. b-1; returns a when b <= a.
int Range(int a, int b);
// a .. b, both ends possible.
float Range(float a, float b);
// 0 .. 1, both ends possible.
float value();
}  // namespace Random

}  // namespace engine
