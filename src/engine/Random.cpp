#include "platform/random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 gen(1);
    return gen;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Generator()();
    while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    uint64_t bits = Generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace engine
