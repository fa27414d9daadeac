#pragma once
// The names a screen gives its widgets, declared once per process so that a scripted run can be
// checked against them before it starts (an unknown panel or field fails the script up front).
// A panel is an object named after its class; each field is a descendant object of that name.
// A list field is declared as "btTrack[9]" and addressed as "btTrack[0]" .. "btTrack[8]".
#include <initializer_list>
#include <string>
#include <vector>

namespace eng::UINames {

// Adds the fields to the panel's set (declaring a panel twice merges the two sets).
void declare(const std::string& panel, std::initializer_list<std::string> fields);
bool hasPanel(const std::string& panel);
// "btTrack[3]" is known when "btTrack[N]" was declared with N > 3; a plain name must match.
bool hasField(const std::string& panel, const std::string& field);

// A screen whose widgets live apart from its logic object (a view that draws it) names the object
// that holds them; its fields are then also looked up under an active object of that name.
void declareView(const std::string& panel, const std::string& viewObject);
std::vector<std::string> views(const std::string& panel);

} // namespace eng::UINames
