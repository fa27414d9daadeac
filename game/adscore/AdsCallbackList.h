#pragma once
// An ordered list of callbacks with handles for removal. Firing walks a snapshot, so callbacks may
// add or remove others while it runs.
#include <functional>
#include <utility>
#include <vector>

template <class... Args> class AdsCallbackList {
public:
    using Fn = std::function<void(Args...)>;
    using Handle = unsigned long long;

    Handle Add(Fn fn) {
        if (!fn) return 0;
        _items.emplace_back(++_next, std::move(fn));
        return _next;
    }
    void Remove(Handle h) {
        std::erase_if(_items, [h](const auto& p) { return p.first == h; });
    }
    void Clear() { _items.clear(); }
    bool Empty() const { return _items.empty(); }
    int Count() const { return static_cast<int>(_items.size()); }
    bool Contains(Handle h) const {
        for (const auto& p : _items)
            if (p.first == h) return true;
        return false;
    }
    void Invoke(Args... args) const {
        auto snapshot = _items;
        for (auto& [h, fn] : snapshot)
            if (Contains(h)) fn(args...);
    }
    // Takes the whole list out (it is empty afterwards), for one-shot lists.
    std::vector<std::pair<Handle, Fn>> TakeAll() { return std::exchange(_items, {}); }

private:
    std::vector<std::pair<Handle, Fn>> _items;
    Handle _next = 0;
};
