/*
 * Keeps keys sorted by input and interpolates between neighbours.
 */
#include "game/race/ResponseCurve.h"

#include <algorithm>

ResponseCurve::ResponseCurve(std::vector<Key> keys) { setKeys(std::move(keys)); }

ResponseCurve ResponseCurve::linear() { return ResponseCurve({{-1.f, -1.f}, {1.f, 1.f}}); }

void ResponseCurve::setKeys(std::vector<Key> keys) {
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    _keys = std::move(keys);
}

// Sorted keys let the first key at or beyond t close the segment. With keys (0, 0) and (2, 10), t
// = 0.5 gives 2.5. Two keys at one input would divide by zero, so a segment without length yields
// its later value.
float ResponseCurve::evaluate(float t) const {
    if (_keys.empty()) return t;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    for (size_t i = 1; i < _keys.size(); ++i) {
        const Key& b = _keys[i];
        if (t > b.time) continue;
        const Key& a = _keys[i - 1];
        float span = b.time - a.time;
        if (span <= 0.f) return b.value;
        return a.value + (b.value - a.value) * ((t - a.time) / span);
    }
    return _keys.back().value;
}
