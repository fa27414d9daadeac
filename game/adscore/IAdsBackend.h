#pragma once
// What the ads facade needs of an advertising SDK: start it, and report once, on the main thread,
// when it is ready.
#include <functional>

class IAdsBackend {
public:
    virtual ~IAdsBackend() = default;
    virtual void Initialize(std::function<void()> onReady) = 0;
};
