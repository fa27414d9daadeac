/*
 * Keeps one process-wide table of panels, each with its plain fields, list sizes and view objects,
 * and answers lookups against it. declare and declareView create a panel on first mention. The
 * queries use find or count and add nothing, so asking about an unknown panel does not make it
 * known.
 */
#include "engine/ui/UINames.h"

#include <charconv>
#include <map>
#include <set>

namespace eng::UINames {
namespace {
struct Panel {
    std::set<std::string> plain;
    std::map<std::string, int> lists; // base name -> entry count
    std::vector<std::string> views;
};

// A static inside the function is built on first use, so declarations made during static
// initialisation find it ready.
std::map<std::string, Panel>& table() {
    static std::map<std::string, Panel> t;
    return t;
}

// Splits "name[N]" into its base and number; false for a plain name or a malformed index.
bool splitIndex(const std::string& field, std::string& base, int& index) {
    size_t open = field.find('[');
    if (open == std::string::npos || field.size() < open + 3 || field.back() != ']') return false;
    base = field.substr(0, open);
    const char* first = field.data() + open + 1;
    const char* last = field.data() + field.size() - 1;
    // from_chars stops at the first non-digit, so "3x" fails the ptr test; it also accepts a minus
    // sign, which the index test rejects.
    auto [ptr, ec] = std::from_chars(first, last, index);
    return ec == std::errc() && ptr == last && index >= 0;
}
} // namespace

void declare(const std::string& panel, std::initializer_list<std::string> fields) {
    Panel& p = table()[panel];
    for (const std::string& f : fields) {
        std::string base;
        int n = 0;
        // Declaring a list again replaces its count, so the last one holds. A malformed index such
        // as "a[x]" is stored as a plain name.
        if (splitIndex(f, base, n)) p.lists[base] = n;
        else p.plain.insert(f);
    }
}

bool hasPanel(const std::string& panel) { return table().count(panel) != 0; }

bool hasField(const std::string& panel, const std::string& field) {
    auto it = table().find(panel);
    if (it == table().end()) return false;
    if (it->second.plain.count(field)) return true;
    std::string base;
    int index = 0;
    if (!splitIndex(field, base, index)) return false;
    auto l = it->second.lists.find(base);
    return l != it->second.lists.end() && index < l->second;
}

void declareView(const std::string& panel, const std::string& viewObject) {
    auto& v = table()[panel].views;
    for (const std::string& existing : v)
        if (existing == viewObject) return;
    v.push_back(viewObject);
}

std::vector<std::string> views(const std::string& panel) {
    auto it = table().find(panel);
    return it == table().end() ? std::vector<std::string>{} : it->second.views;
}

} // namespace eng::UINames
