#pragma once
// Hands work from the SDK's own threads to the engine's main thread: RunOnMainThread may be called
// from any thread; the SDK's runtime object drains the queue at the start of its next update.
#include <functional>

namespace mobileads {

class MainThreadDispatcher {
public:
    static void RunOnMainThread(std::function<void()> action);
    // Runs everything queued so far, in order (main thread only). Work queued by the actions
    // themselves waits for the next drain, so a callback always lands on a later frame.
    static void Drain();
    static int PendingCount();
    // Drops queued work (a test that starts a fresh engine).
    static void Clear();
};

} // namespace mobileads
