/*
 * Turns the loosely typed answers of HostActivity::invoke into plain C++ values and holds the
 * process-wide slot for the bound host. Each typed call pairs a C++ type with its HostResult and
 * leaves the checking to typedAnswer, which returns the caller's fallback when no usable value
 * comes back. Callers reach the host through HostPlayerClass, which hands out the shared NoHost
 * while the slot is empty.
 */
#include "engine/platform/HostActivity.h"

#include "engine/core/Log.h"
#include "engine/platform/NoHost.h"

namespace eng {

const char* hostResultName(HostResult type) {
    switch (type) {
    case HostResult::None: return "none";
    case HostResult::Bool: return "bool";
    case HostResult::Int: return "int";
    case HostResult::Float: return "float";
    case HostResult::Double: return "double";
    }
    return "?";
}

std::string describeHostArg(const HostArg& arg) {
    if (auto* i = std::get_if<std::int32_t>(&arg)) return "int " + std::to_string(*i);
    if (auto* l = std::get_if<std::int64_t>(&arg)) return "long " + std::to_string(*l);
    // A string is the one alternative left here; a further type added to HostArg needs its own
    // test above, or std::get throws.
    return "string \"" + std::get<std::string>(arg) + "\"";
}

namespace {
// T and `type` must name the same type, since nothing is converted: an int32 1 answered to
// callFloat is logged and gives the fallback.
template <class T>
T typedAnswer(HostActivity& host, const std::string& method, const HostArgs& args, HostResult type, T fallback) {
    auto answer = host.invoke(method, args, type);
    // No answer is an ordinary case, so it takes the fallback without a log line.
    if (!answer) return fallback;
    if (auto* v = std::get_if<T>(&*answer)) return *v;
    Log::warningf("HostActivity: {} answered with another type than {}; using the default", method, hostResultName(type));
    return fallback;
}
} // namespace

void HostActivity::call(const std::string& method, const HostArgs& args) { invoke(method, args, HostResult::None); }
bool HostActivity::callBool(const std::string& method, const HostArgs& args, bool fallback) {
    return typedAnswer<bool>(*this, method, args, HostResult::Bool, fallback);
}
std::int32_t HostActivity::callInt(const std::string& method, const HostArgs& args, std::int32_t fallback) {
    return typedAnswer<std::int32_t>(*this, method, args, HostResult::Int, fallback);
}
float HostActivity::callFloat(const std::string& method, const HostArgs& args, float fallback) {
    return typedAnswer<float>(*this, method, args, HostResult::Float, fallback);
}
double HostActivity::callDouble(const std::string& method, const HostArgs& args, double fallback) {
    return typedAnswer<double>(*this, method, args, HostResult::Double, fallback);
}

HostPlayerClass& HostPlayerClass::get() {
    static HostPlayerClass playerClass;
    return playerClass;
}

std::shared_ptr<HostActivity> HostPlayerClass::getStatic(const std::string& field) const {
    if (field != "currentActivity") {
        Log::warningf("HostPlayerClass: no static field '{}'", field);
        return nullptr;
    }
    // Setting a null activity therefore unbinds the host, and callers still get an object to call.
    if (!_currentActivity) return NoHost::shared();
    return _currentActivity;
}

void HostPlayerClass::setCurrentActivity(std::shared_ptr<HostActivity> activity) { _currentActivity = std::move(activity); }

std::shared_ptr<NoHost> NoHost::shared() {
    static auto host = std::make_shared<NoHost>();
    return host;
}

} // namespace eng
