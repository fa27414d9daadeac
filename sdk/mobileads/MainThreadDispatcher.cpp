/*
 * Keeps a queue of actions behind one mutex: any thread may add to it, and Drain takes the whole
 * batch at once and runs it.
 */
#include "sdk/mobileads/MainThreadDispatcher.h"

#include "engine/core/Log.h"

#include <deque>
#include <exception>
#include <mutex>

namespace mobileads {

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}
} // namespace

void MainThreadDispatcher::RunOnMainThread(std::function<void()> action) {
    // Calling an empty std::function throws, so one is dropped here and never counts as pending.
    if (!action) return;
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        // The lock covers only the swap. A std::mutex cannot be locked twice by one thread, so an
        // action that calls RunOnMainThread would deadlock if the batch ran under it.
        std::lock_guard lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& action : batch) {
        // A throwing callback must not take the rest of the batch (or the frame) with it.
        try {
            action();
        } catch (const std::exception& e) {
            eng::Log::error(std::string("[MobileAds] main-thread callback failed: ") + e.what());
        } catch (...) {
            eng::Log::error("[MobileAds] main-thread callback failed");
        }
    }
}

int MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(queueMutex());
    return static_cast<int>(queue().size());
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(queueMutex());
    queue().clear();
}

} // namespace mobileads
