#pragma once
#include <string>

// A rider profile shown in the line-up. Height is text of feet, apostrophe, inches, double quote.
struct Biker {
    std::string name;
    int countryID = 0;
    std::string age;
    std::string height;
    std::string weight;
};
