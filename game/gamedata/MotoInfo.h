#pragma once
#include <string>

// A bike model: its resource is "moto/" + name.
struct MotoInfo {
    std::string name;
};
