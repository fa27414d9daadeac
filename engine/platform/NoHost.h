#pragma once
// The host that is not there: every call goes unanswered, so callers use their defaults. This is
// what the desktop and headless runs bind.
#include "engine/platform/HostActivity.h"

namespace eng {

class NoHost : public HostActivity {
public:
    bool isHost() const override { return false; }
    std::optional<HostValue> invoke(const std::string&, const HostArgs&, HostResult) override { return std::nullopt; }

    static std::shared_ptr<NoHost> shared();
};

} // namespace eng
