#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace eng {

namespace {
// Clocks add up frame times in floating point; a wait that ends "now" must not slip a frame.
constexpr double WAIT_EPSILON = 1e-6;
double scaledNow() { return Engine::current() ? Engine::current()->time().time() : 0.0; }
double realNow() { return Engine::current() ? Engine::current()->time().realtimeSinceStartup() : 0.0; }
long long frameNow() { return Engine::current() ? Engine::current()->time().frameCount() : 0; }
} // namespace

void Routine::promise_type::unhandled_exception() {
    // Routines must not throw; log and end the routine rather than take the game down.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::errorf("Routine: ended by exception: {}", e.what());
    } catch (...) {
        Log::error("Routine: ended by unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    frame = frameNow();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Scaled;
    until = scaledNow() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::Real;
    until = realNow() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil&& w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    wait = WaitKind::Child;
    child = nested.release();
    childOwned = true;
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

static void destroyChain(Routine::Handle h) {
    while (h) {
        Routine::Handle c = h.promise().childOwned ? h.promise().child : Routine::Handle{};
        h.destroy();
        h = c;
    }
}

Routine::~Routine() {
    if (_h) destroyChain(_h);
}

// Steps the innermost routine whose wait is over; a nested routine that ends resumes its parent in
// the same step, as a plain function call would.
static bool stepHandle(Routine::Handle h) {
    if (h.done()) return true;
    auto& p = h.promise();
    switch (p.wait) {
    case Routine::WaitKind::None: break;
    case Routine::WaitKind::Frame:
        if (frameNow() <= p.frame) return false;
        break;
    case Routine::WaitKind::Scaled:
        if (scaledNow() + WAIT_EPSILON < p.until) return false;
        break;
    case Routine::WaitKind::Real:
        if (realNow() + WAIT_EPSILON < p.until) return false;
        break;
    case Routine::WaitKind::Until:
        if (!p.condition || !p.condition()) return false;
        break;
    case Routine::WaitKind::Child:
        if (!stepHandle(p.child)) return false;
        p.child.destroy();
        p.child = {};
        p.childOwned = false;
        break;
    }
    p.wait = Routine::WaitKind::None;
    p.condition = nullptr;
    h.resume();
    if (!h.done() && p.wait == Routine::WaitKind::Child) {
        // A freshly awaited nested routine starts at once, up to its own first wait.
        if (stepHandle(p.child)) {
            p.child.destroy();
            p.child = {};
            p.childOwned = false;
            p.wait = Routine::WaitKind::None;
            return stepHandle(h);
        }
    }
    return h.done();
}

bool Routine::step() { return !_h || stepHandle(_h); }

} // namespace eng
