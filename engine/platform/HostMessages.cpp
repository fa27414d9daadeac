/*
 * Carries messages to named scene objects through a process-wide queue guarded by one mutex.
 * Posting only appends; deliver later empties the queue and runs the handlers on its own caller's
 * thread, in posting order. The target is looked up by name at delivery, and a message that finds
 * no object or no handler is logged and dropped.
 */
#include "engine/platform/HostMessages.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <deque>
#include <mutex>

namespace eng {

namespace {
struct Message {
    std::string objectName, method, argument;
};
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<Message>& queue() {
    static std::deque<Message> q;
    return q;
}
} // namespace

void HostMessages::post(const std::string& objectName, const std::string& method, const std::string& argument) {
    std::lock_guard lock(queueMutex());
    queue().push_back({objectName, method, argument});
}

int HostMessages::deliver(Engine& engine) {
    // Taken out first: a handler may post again, which is then delivered next frame.
    std::deque<Message> batch;
    {
        // The lock ends with this block: std::mutex is not recursive, so a handler that posts
        // would deadlock if it were still held.
        std::lock_guard lock(queueMutex());
        batch.swap(queue());
    }
    // Three messages with one unknown object give 2.
    int handled = 0;
    for (const Message& m : batch)
        if (sendNow(engine, m.objectName, m.method, m.argument)) ++handled;
    return handled;
}

bool HostMessages::sendNow(Engine& engine, const std::string& objectName, const std::string& method,
                           const std::string& argument) {
    Object* target = engine.find(objectName);
    if (!target) {
        Log::warningf("HostMessages: no object '{}' for message {}", objectName, method);
        return false;
    }
    if (!target->sendMessage(method, argument)) {
        Log::warningf("HostMessages: '{}' does not handle {}", objectName, method);
        return false;
    }
    return true;
}

size_t HostMessages::pending() {
    std::lock_guard lock(queueMutex());
    return queue().size();
}

void HostMessages::clear() {
    std::lock_guard lock(queueMutex());
    queue().clear();
}

} // namespace eng
