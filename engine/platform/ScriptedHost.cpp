/*
 * Keeps a log of host calls and a table of answer functions keyed by method name. invoke() appends
 * to the log and reads the table, and the query methods work from the log alone. Messages in the
 * other direction go into the HostMessages queue.
 */
#include "engine/platform/ScriptedHost.h"

#include "engine/platform/HostMessages.h"

namespace eng {

std::optional<HostValue> ScriptedHost::invoke(const std::string& method, const HostArgs& args, HostResult result) {
    // Logged before the lookup, so calls nobody answers are recorded too.
    _calls.push_back({method, args, result});
    auto it = _answers.find(method);
    if (it == _answers.end()) return std::nullopt;
    return it->second(args);
}

void ScriptedHost::answer(const std::string& method, HostValue value) {
    // Wrapped as a function that ignores its arguments, so invoke() deals with one kind of answer.
    // A later answer for the same method replaces this one.
    _answers[method] = [value](const HostArgs&) { return value; };
}

void ScriptedHost::answer(const std::string& method, Answer answer) { _answers[method] = std::move(answer); }

void ScriptedHost::forget(const std::string& method) { _answers.erase(method); }

std::vector<ScriptedHost::Call> ScriptedHost::callsTo(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& c : _calls)
        if (c.method == method) out.push_back(c);
    return out;
}

int ScriptedHost::count(const std::string& method) const { return static_cast<int>(callsTo(method).size()); }

std::vector<std::string> ScriptedHost::methods() const {
    std::vector<std::string> out;
    for (const Call& c : _calls) out.push_back(c.method);
    return out;
}

void ScriptedHost::sendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
    HostMessages::post(objectName, method, argument);
}

} // namespace eng
