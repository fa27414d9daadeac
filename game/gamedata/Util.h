#pragma once
#include <string>
#include <string_view>
#include <vector>

class Util {
public:
    // Splits a text table into lines. Windows line ends are honoured when the text has any, and
    // empty lines are dropped, so a blank line never counts as a row.
    static std::vector<std::string> split_data(std::string_view data);
    // Splits one row on a separator, keeping empty fields (an empty field means "unchanged" in
    // the bike table).
    static std::vector<std::string> split(std::string_view text, char separator);
};
