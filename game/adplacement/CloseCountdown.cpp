/*
 * Turns a delay into whole seconds to show: restart arms the count, then tick, called once a
 * frame, passes over the first frame and counts towards a fixed end time.
 */
#include "game/adplacement/CloseCountdown.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

double adRealNow() {
    eng::Engine* e = eng::Engine::current();
    return e ? e->clock().now() : eng::Time::realtimeSinceStartup();
}

int CloseCountdown::restart(float seconds) {
    _seconds = seconds;
    _total = std::max(static_cast<int>(std::ceil(seconds)), 0);
    _state = seconds > 0.f ? State::FirstFrame : State::Off;
    return _total;
}

int CloseCountdown::tick(double now, float unscaledDeltaTime) {
    switch (_state) {
    case State::Off: return -1;
    case State::FirstFrame: _state = State::Settling; return -1;
    case State::Settling:
        if (unscaledDeltaTime > 1.f) return -1;
        _endAt = now + _seconds;
        _state = State::Counting;
        [[fallthrough]];
    case State::Counting: {
        const double remaining = _endAt - now;
        if (remaining <= 0.0) {
            _state = State::Off;
            return 0;
        }
        // Rounds up: with a 5 second count, 4.2 left shows 5, and 0 comes only when time is up.
        return std::min(_total, static_cast<int>(std::ceil(remaining)));
    }
    }
    return -1;
}
