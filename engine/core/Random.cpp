#include "engine/core/Random.h"

namespace eng {

namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g(12345);
    return g;
}
} // namespace

void Random::seed(std::uint64_t s) { gen().seed(s); }
std::mt19937_64& Random::generator() { return gen(); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Modulo of a 64-bit draw: the bias is negligible for game-sized ranges and the result does not
    // depend on the standard library's distribution code.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(gen()() % span);
}

float Random::value() { return static_cast<float>(static_cast<double>(gen()() >> 11) / 9007199254740991.0); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

} // namespace eng
