#pragma once
// The game's one source of random draws, seeded by --seed so that runs repeat exactly.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void seed(std::uint64_t s);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    static float range(float min, float max);
    // Float in [0, 1].
    static float value();
    static std::mt19937_64& generator();
};

} // namespace eng
