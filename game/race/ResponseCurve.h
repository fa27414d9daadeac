#pragma once
// A piecewise-linear response curve: maps an input (a steering value in -1..1, for example) to an
// output through keys sorted by input. Outside the keys the end values hold.
#include <utility>
#include <vector>

class ResponseCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    ResponseCurve() = default;
    explicit ResponseCurve(std::vector<Key> keys);

    // The identity on -1..1.
    static ResponseCurve linear();

    void setKeys(std::vector<Key> keys);
    const std::vector<Key>& keys() const { return _keys; }
    // Identity when there are no keys.
    float evaluate(float t) const;

private:
    std::vector<Key> _keys;
};
