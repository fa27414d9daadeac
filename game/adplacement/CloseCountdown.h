#pragma once
// The close button's countdown shared by the interstitial panels: whole seconds counted down in
// real time, started on the first calm frame after the ad appears (a hitch while the ad loads its
// art must not eat the count), and the real-time clock the ad panels all read.

double adRealNow();

class CloseCountdown {
public:
    // Starts a count of `seconds`; gives the whole seconds to show first (0: nothing to count,
    // and the count is already over when `seconds` is not positive).
    int restart(float seconds);
    void stop() { _state = State::Off; }
    bool running() const { return _state != State::Off; }
    // One frame's step: -1 nothing new, 0 the count is over, n > 0 the seconds left to show.
    int tick(double now, float unscaledDeltaTime);

private:
    enum class State { Off, FirstFrame, Settling, Counting } _state = State::Off;
    float _seconds = 0.f;
    double _endAt = 0.0;
    int _total = 0;
};
