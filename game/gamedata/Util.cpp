/*
 * Cuts table text into rows and rows into fields, both returned as owned copies that may outlive
 * the input.
 */
#include "game/gamedata/Util.h"

std::vector<std::string> Util::split_data(std::string_view data) {
    // One separator is chosen for the whole text.
    const std::string_view sep = data.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= data.size()) {
        size_t end = data.find(sep, pos);
        if (end == std::string_view::npos) end = data.size();
        if (end > pos) lines.emplace_back(data.substr(pos, end - pos));
        // Stepping past the separator carries pos beyond the size after the last line, which ends
        // the loop.
        pos = end + sep.size();
    }
    return lines;
}

std::vector<std::string> Util::split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) {
            // The remainder is added even when empty: "a," gives two fields, and empty text gives
            // one.
            fields.emplace_back(text.substr(pos));
            return fields;
        }
        fields.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}
