#pragma once
// A host for tests: records every call and answers per method with a fixed value or a function
// of the arguments. Methods without an answer go unanswered (the caller's default applies).
#include "engine/platform/HostActivity.h"

#include <functional>
#include <map>

namespace eng {

class ScriptedHost : public HostActivity {
public:
    struct Call {
        std::string method;
        HostArgs args;
        HostResult result;
    };
    using Answer = std::function<HostValue(const HostArgs&)>;

    std::optional<HostValue> invoke(const std::string& method, const HostArgs& args, HostResult result) override;

    void answer(const std::string& method, HostValue value);
    void answer(const std::string& method, Answer answer);
    void forget(const std::string& method);

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<Call> callsTo(const std::string& method) const;
    int count(const std::string& method) const;
    // Method names in call order.
    std::vector<std::string> methods() const;
    void clearCalls() { _calls.clear(); }

    // Sends a message to the game as a real host would (queued for the next delivery).
    void sendMessage(const std::string& objectName, const std::string& method, const std::string& argument = {});

private:
    std::vector<Call> _calls;
    std::map<std::string, Answer> _answers;
};

} // namespace eng
