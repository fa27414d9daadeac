#pragma once
// Messages from the host to the game, addressed by method name to a scene object by name. The
// host may post from any thread; delivery happens on the main thread when deliver() is called
// once per frame (the host bridge component does this).
#include <string>

namespace eng {

class Engine;

class HostMessages {
public:
    static void post(const std::string& objectName, const std::string& method, const std::string& argument = {});
    // Delivers everything posted so far, in order; returns how many were handled. A message for
    // an object that does not exist (or that nobody handles) is logged and dropped.
    static int deliver(Engine& engine);
    // Delivers one message at once.
    static bool sendNow(Engine& engine, const std::string& objectName, const std::string& method,
                        const std::string& argument = {});
    static size_t pending();
    static void clear();
};

} // namespace eng
