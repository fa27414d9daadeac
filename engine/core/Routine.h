#pragma once
// Routines: C++20 coroutines that a component runs across frames.
//
//   eng::Routine countDown() {
//       for (int i = 3; i > 0; --i) { show(i); co_await eng::WaitSeconds{1.f}; }
//       co_await eng::WaitFrame{};
//       co_await otherRoutine();          // runs a nested routine to its end
//   }
//   startRoutine(countDown());
//
// A started routine runs at once up to its first wait; afterwards the engine resumes it in the
// frame's routine phase (after update) once its wait is over. WaitSeconds counts scaled time, so a
// time scale of 0 holds it; WaitRealSeconds counts real time and runs through a pause.
#include <coroutine>
#include <functional>
#include <memory>

namespace eng {

struct WaitFrame {};
struct WaitSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };
struct WaitUntil { std::function<bool()> condition; };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Scaled, Real, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;        // time (scaled or real) at which the wait ends
        long long frame = 0;     // frame the routine last ran in, for WaitFrame
        std::function<bool()> condition;
        Handle child;            // nested routine being awaited
        bool childOwned = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitUntil&& w);
        std::suspend_always await_transform(Routine&& nested);
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_h); }
    bool done() const { return !_h || _h.done(); }
    // Runs the routine until it waits or ends; returns true when it has ended.
    bool step();
    Handle release() {
        Handle h = _h;
        _h = {};
        return h;
    }

private:
    Handle _h;
};

// Identifies a running routine so it can be stopped.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace eng
