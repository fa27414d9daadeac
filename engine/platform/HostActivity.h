#pragma once
// The host activity: the app's own Android-side code, which the game calls by method name with
// boxed arguments and which answers with a value of a declared type. On the desktop there is no
// host ("no host" is the default), and tests bind a ScriptedHost.
//
// Messages travel the other way by method name to a named scene object (HostMessages).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// An argument as the host receives it: a boxed 32-bit int, 64-bit int or string.
using HostArg = std::variant<std::int32_t, std::int64_t, std::string>;
using HostArgs = std::vector<HostArg>;

// The result type a call declares.
enum class HostResult { None, Bool, Int, Float, Double };

// An answer: nothing (for HostResult::None), or a value of the declared type.
using HostValue = std::variant<std::monostate, bool, std::int32_t, float, double>;

const char* hostResultName(HostResult type);
std::string describeHostArg(const HostArg& arg);

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // False for the stand-in that answers nothing (NoHost).
    virtual bool isHost() const { return true; }

    // Invokes `method`. None when the host has no such method or the call failed; the caller then
    // uses its default. Never throws.
    virtual std::optional<HostValue> invoke(const std::string& method, const HostArgs& args, HostResult result) = 0;

    // Typed calls: `fallback` when there is no answer or it has another type (logged).
    void call(const std::string& method, const HostArgs& args = {});
    bool callBool(const std::string& method, const HostArgs& args, bool fallback);
    std::int32_t callInt(const std::string& method, const HostArgs& args, std::int32_t fallback);
    float callFloat(const std::string& method, const HostArgs& args, float fallback);
    double callDouble(const std::string& method, const HostArgs& args, double fallback);
};

// The engine's player class, through which the game finds the host: its static field
// "currentActivity" holds the bound activity (NoHost until a host binds).
class HostPlayerClass {
public:
    static HostPlayerClass& get();

    // The activity in the named static field; only "currentActivity" exists (others are none).
    std::shared_ptr<HostActivity> getStatic(const std::string& field) const;
    void setCurrentActivity(std::shared_ptr<HostActivity> activity);

private:
    std::shared_ptr<HostActivity> _currentActivity;
};

} // namespace eng
