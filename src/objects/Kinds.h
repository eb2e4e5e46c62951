// The registry of kinds: every kind of object a town file can name, each
// declared once with its name in files, how it is made from its settings
// (behaviours included), its line in the panel's lists and its row in the
// benchmark's breakdown. Nothing else lists the kinds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PlexObject;
class Settings;

struct Kind {
    // In town files: kind = "car".
    const char* name;
    // The panel's line for it: this text, a dash and its number
    // ("saucer-28"); null shows its name.
    const char* label;
    // Its row in plexton-bench --breakdown; null when only its parts have
    // rows of their own (a house lot's house and trees).
    const char* breakdownRow;
    // Makes one from its settings, behaviours attached, at the origin of its
    // own frame; the town places it.
    std::unique_ptr<PlexObject> (*make)(Settings& settings);
    // The pictures one made by make draws, its parts' included, by the
    // names they ask for: what its `pictures` may replace (a store's depend
    // on its shop). Null for a kind that draws none by name.
    std::vector<std::string> (*pictures)(const PlexObject& made);
};

// In the order the documentation lists them.
const std::vector<Kind>& allKinds();
// Null for a name no kind has.
const Kind* findKind(std::string_view name);

// The panel's line for an object: the name its town file gives it, else its
// kind's label and the number its name ends with ("saucer-28", "car-32");
// any other object by its name.
std::string listLabel(const PlexObject& object);
