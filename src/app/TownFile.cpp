#include "app/TownFile.h"

#include "app/TownText.h"
#include "core/PlexObject.h"
#include "core/Settings.h"
#include "core/ShortText.h"
#include "document/Toml.h"
#include "objects/Kinds.h"
#include "render/ImageDecode.h"
#include "render/SearchPaths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

std::vector<PlexObject*> Town::list() const {
    std::vector<PlexObject*> list;
    list.reserve(objects.size());
    for (const std::unique_ptr<PlexObject>& object : objects) list.push_back(object.get());
    return list;
}

namespace {

struct Problem {
    unsigned line, column;
    std::string text;
};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What a value is, for messages.
std::string typeName(const toml::node& node) {
    switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "a list";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    default: return "a date or time";
    }
}

// Edits (insertions, deletions, changes, and swaps of two neighbours) from
// one text to the other, ignoring case.
size_t editDistance(std::string_view a, std::string_view b) {
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    const size_t columns = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * columns);
    for (size_t i = 0; i <= a.size(); ++i) d[i * columns] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t best = std::min({d[(i - 1) * columns + j] + 1, d[i * columns + j - 1] + 1,
                                    d[(i - 1) * columns + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                best = std::min(best, d[(i - 2) * columns + j - 2] + 1);
            d[i * columns + j] = best;
        }
    }
    return d[a.size() * columns + b.size()];
}

// The nearest of the names when it is near enough to be a slip of the
// fingers (the first of equals); empty otherwise.
std::string nearest(std::string_view word, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = 0;
    const size_t near = std::max<size_t>(2, word.size() / 2);
    for (const std::string& name : names) {
        // Lengths this far apart are never near (a long word would cost
        // its length times the name's in the measuring).
        const size_t apart = word.size() > name.size() ? word.size() - name.size() : name.size() - word.size();
        if (apart > near) continue;
        const size_t distance = editDistance(word, name);
        if (best.empty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return !best.empty() && bestDistance <= near ? best : "";
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& names) {
    const std::string best = nearest(word, names);
    if (!best.empty()) return " (did you mean " + quoted(best) + "?)";
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
    return all.empty() ? "" : " (known: " + all + ")";
}

class Reader;

// A picture the file names: what it draws in place of which name the
// object asks for, and where the file names it.
struct NamedPicture {
    std::string drawn, file;
    toml::source_position nameAt, fileAt;
};

// One table of the file (an object, or a behaviour, a ride, a sight or a
// repeat within it) as the settings a maker reads. The keys asked for are
// the known ones; the rest are reported once the object is made.
class TableSettings : public Settings {
public:
    TableSettings(Reader& reader, const toml::table& table, std::string where)
        : reader(reader), table(table), where(std::move(where)) {}

    float number(const char* key, float fallback, float low, float high) override;
    int whole(const char* key, int fallback, int low, int high) override;
    bool flag(const char* key, bool fallback) override;
    int choice(const char* key, std::initializer_list<const char*> names, int fallback) override;
    Vec3 point(const char* key, const Vec3& fallback, float low, float high) override;
    std::vector<Vec3> points(const char* key, const std::vector<Vec3>& fallback, int least, int most, float low,
                             float high) override;
    std::string fileName(const char* key, const std::string& fallback) override;
    void picture(const char* key, const char* drawn) override;
    Settings* behaviour(const char* key) override;
    bool withinTownCap(const char* key, const char* what, long amount, long cap) override;
    Vec3 numberOrPoint(const char* key, float fallback, float low, float high) override;
    std::string text(const char* key, const std::string& fallback) override;
    std::string townFolder() override;
    void problem(const char* key, const std::string& text) override;
    long addToTownTotal(const char* key, long amount) override;
    bool withinFrameBudget(const char* key, long vertices) override;

    // The value under the key, now a known key; null when absent.
    const toml::node* find(const char* key);
    // A table under the key (true for one with every setting at its
    // default, false or absent for none); null when absent.
    TableSettings* nested(const char* key, const std::string& nestedWhere, bool trueMeansEmpty);
    // Reports every key of this table and the nested ones that no one asked for.
    void reportUnknownKeys();
    const toml::table& source() const { return table; }
    // The pictures the maker's keys name (picture).
    const std::vector<NamedPicture>& keyPictures() const { return pictures; }
    // The value as a bare file name (no folder), reported when it is not one.
    bool readFileName(const std::string& key, const toml::node& node, std::string& name);
    // The same, ending in one of the picture types.
    bool readPictureName(const std::string& key, const toml::node& node, std::string& name);

private:
    Reader& reader;
    const toml::table& table;
    std::string where;
    std::vector<std::string> known;
    std::vector<std::unique_ptr<TableSettings>> tables;
    std::vector<NamedPicture> pictures;

    bool readNumber(const char* key, const toml::node& node, double& value);
    bool readPoint(const char* key, const toml::node& node, float low, float high, Vec3& point);
};

// Everything made so far for one object of the file, copies included.
struct Made {
    std::unique_ptr<PlexObject> object;
    int number; // 0 when the file gave none
    toml::source_position numberAt;
    long copy; // which copy of its object, 0 for the first
    toml::source_position nameAt; // where its name is, when it has one
};

class Reader {
public:
    Reader(std::string fileName, const TownText& text) : fileName(std::move(fileName)), text(text) {}

    std::string fileName;
    // Where the file is: the folder its name gives, "." for a bare name.
    std::string folder() const {
        const std::string::size_type slash = fileName.find_last_of('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    }
    const TownText& text;
    std::vector<Problem> problems;
    std::vector<Made> made;
    // The town's [pictures], and every picture the file names, in its order.
    std::vector<NamedPicture> townPictures;
    std::vector<NamedPicture> named;
    // The objects' maps: tables that give the same pictures share one.
    std::vector<std::shared_ptr<const PictureMap>> maps;
    std::map<std::string, long> spent; // towards the town's caps, by key
    long verticesPerFrame = 0;         // towards the town's budget
    std::map<std::string, unsigned> names; // the names given so far, with their lines
    long objects = 0;
    bool full = false; // the object cap was reached: nothing more is made

    void report(const toml::source_position& at, std::string text) {
        problems.push_back({at.line, at.column, std::move(text)});
    }
    void report(const toml::node& node, std::string text) { report(node.source().begin, std::move(text)); }

    // A value or a key as the file has it: its own digits and letters, its
    // quotes, at most townQuoteMostCharacters characters; a bare key is put
    // in double quotes.
    std::string written(const toml::node& node, const std::string& parsed) const;
    std::string written(const toml::key& key) const;

    // A string as the person wrote it: the parser saw the stand-in, a '?'
    // for each character past ASCII, so the value's own text is read again,
    // alone (within quotes those characters are the parser's ordinary
    // business). The stand-in's value when that does not read.
    std::string personsText(const toml::node& node, const std::string& standIn) const;
    void readTown(const toml::table& root);
    void readObject(const toml::node& entry);
    // A name is one short line of text, the label of one object alone.
    void checkName(const toml::node& node, const std::string& name, long copies);
    void number(Town& town);
    // A `pictures` table as the pictures it names.
    std::vector<NamedPicture> readPictures(TableSettings& settings, const toml::node& node);
    // The object's map: what its keys and its `pictures` name, each a name
    // it draws; null for none.
    std::shared_ptr<const PictureMap> picturesOf(const Kind& kind, const PlexObject& object,
                                                 const std::string& what, const TableSettings& settings,
                                                 const std::vector<NamedPicture>& own);
    // The town's own map, each name one that the town draws.
    std::shared_ptr<const PictureMap> townMap();
    // Looks for every picture the file names, and decodes it.
    void findPictures(Town& town);
};

std::string Reader::written(const toml::node& node, const std::string& parsed) const {
    const toml::source_region& at = node.source();
    const std::string asWritten = text.written(at.begin.line, at.begin.column, at.end.line, at.end.column);
    return asWritten.empty() ? oneLine(shortened(parsed, townQuoteMostCharacters)) : asWritten;
}

std::string Reader::written(const toml::key& key) const {
    const toml::source_region& at = key.source();
    const std::string asWritten = text.written(at.begin.line, at.begin.column, at.end.line, at.end.column);
    if (asWritten.empty()) return quoted(oneLine(shortened(key.str(), townQuoteMostCharacters)));
    return asWritten[0] == '"' || asWritten[0] == '\'' ? asWritten : quoted(asWritten);
}

// -- Values -----------------------------------------------------------------

const toml::node* TableSettings::find(const char* key) {
    if (std::find(known.begin(), known.end(), key) == known.end()) known.push_back(key);
    return table.get(key);
}

bool TableSettings::readNumber(const char* key, const toml::node& node, double& value) {
    if (const auto* integer = node.as_integer()) {
        value = static_cast<double>(integer->get());
        return true;
    }
    if (const auto* floating = node.as_floating_point()) {
        value = floating->get();
        if (std::isfinite(value)) return true;
        reader.report(node, quoted(key) + " must be a finite number, not " +
                                reader.written(node, std::isnan(value) ? "nan" : "inf"));
        return false;
    }
    reader.report(node, quoted(key) + " must be a number, not " + typeName(node));
    return false;
}

float TableSettings::number(const char* key, float fallback, float low, float high) {
    const toml::node* node = find(key);
    double value = 0.0;
    if (!node || !readNumber(key, *node, value)) return fallback;
    if (value < low || value > high) {
        reader.report(*node, quoted(key) + " must be from " + numberText(low) + " to " + numberText(high) + ", not " +
                                 reader.written(*node, numberText(value)));
        return fallback;
    }
    return static_cast<float>(value);
}

int TableSettings::whole(const char* key, int fallback, int low, int high) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    const auto* integer = node->as_integer();
    if (!integer) {
        reader.report(*node, quoted(key) + " must be a whole number, not " + typeName(*node));
        return fallback;
    }
    const int64_t value = integer->get();
    if (value < low || value > high) {
        reader.report(*node, quoted(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                                 ", not " + reader.written(*node, std::to_string(value)));
        return fallback;
    }
    return static_cast<int>(value);
}

bool TableSettings::flag(const char* key, bool fallback) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    if (const auto* boolean = node->as_boolean()) return boolean->get();
    reader.report(*node, quoted(key) + " must be true or false, not " + typeName(*node));
    return fallback;
}

int TableSettings::choice(const char* key, std::initializer_list<const char*> names, int fallback) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    std::string list;
    std::vector<std::string> allowed;
    for (const char* name : names) {
        list += (list.empty() ? "" : ", ") + quoted(name);
        allowed.push_back(name);
    }
    const auto* text = node->as_string();
    if (!text) {
        reader.report(*node, quoted(key) + " must be one of " + list + ", not " + typeName(*node));
        return fallback;
    }
    for (size_t i = 0; i < allowed.size(); ++i)
        if (text->get() == allowed[i]) return static_cast<int>(i);
    reader.report(*node, quoted(key) + " must be one of " + list + ", not " +
                             reader.written(*node, quoted(text->get())) + didYouMean(text->get(), allowed));
    return fallback;
}

bool TableSettings::readPoint(const char* key, const toml::node& node, float low, float high, Vec3& point) {
    const auto* array = node.as_array();
    if (!array || array->size() != 3) {
        reader.report(node, quoted(key) + " must be three numbers [x, y, z], not " +
                                (array ? "a list of " + std::to_string(array->size()) : typeName(node)));
        return false;
    }
    double xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        const toml::node& coordinate = *array->get(i);
        if (!readNumber(key, coordinate, xyz[i])) return false;
        if (xyz[i] < low || xyz[i] > high) {
            reader.report(coordinate, quoted(key) + ": each number must be from " + numberText(low) + " to " +
                                          numberText(high) + ", not " + reader.written(coordinate, numberText(xyz[i])));
            return false;
        }
    }
    point = Vec3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    return true;
}

Vec3 TableSettings::point(const char* key, const Vec3& fallback, float low, float high) {
    const toml::node* node = find(key);
    Vec3 point;
    if (!node || !readPoint(key, *node, low, high, point)) return fallback;
    return point;
}

std::vector<Vec3> TableSettings::points(const char* key, const std::vector<Vec3>& fallback, int least, int most,
                                        float low, float high) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    const auto* array = node->as_array();
    if (!array) {
        reader.report(*node, quoted(key) + " must be a list of [x, y, z], not " + typeName(*node));
        return fallback;
    }
    if (array->size() < static_cast<size_t>(least) || array->size() > static_cast<size_t>(most)) {
        reader.report(*node, quoted(key) + " must list from " + std::to_string(least) + " to " +
                                 std::to_string(most) + " of them, not " + std::to_string(array->size()));
        return fallback;
    }
    std::vector<Vec3> points;
    for (const toml::node& element : *array) {
        Vec3 point;
        if (!readPoint(key, element, low, high, point)) return fallback;
        points.push_back(point);
    }
    return points;
}

bool TableSettings::readFileName(const std::string& key, const toml::node& node, std::string& name) {
    const auto* text = node.as_string();
    if (!text) {
        reader.report(node, quoted(key) + " must be a file name, not " + typeName(node));
        return false;
    }
    name = text->get();
    // Pictures are found on the search directories by bare name only.
    bool bare = !name.empty() && name.size() <= 100 && name[0] != '.';
    for (char c : name)
        bare = bare && (std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr(" ._+-", c)));
    if (!bare) {
        reader.report(node, quoted(key) + " must be a bare file name of at most 100 letters, digits, spaces, "
                                          "'.', '_', '+' and '-', not " + reader.written(node, quoted(name)));
        return false;
    }
    return true;
}

bool TableSettings::readPictureName(const std::string& key, const toml::node& node, std::string& name) {
    if (!readFileName(key, node, name)) return false;
    if (imageTypeOfName(name.c_str()) >= 0) return true;
    reader.report(node, quoted(key) + " must name a picture ending in .png, .jpg, .jpeg, .tga, .bmp or .gif, not " +
                            reader.written(node, quoted(name)));
    return false;
}

std::string TableSettings::fileName(const char* key, const std::string& fallback) {
    const toml::node* node = find(key);
    std::string name;
    return node && readFileName(key, *node, name) ? name : fallback;
}

void TableSettings::picture(const char* key, const char* drawn) {
    const toml::node* node = find(key);
    std::string file;
    if (!node || !readPictureName(key, *node, file)) return;
    // Every copy's maker names it again.
    for (const NamedPicture& named : pictures)
        if (named.drawn == drawn) return;
    pictures.push_back({drawn, file, node->source().begin, node->source().begin});
}

TableSettings* TableSettings::nested(const char* key, const std::string& nestedWhere, bool trueMeansEmpty) {
    const toml::node* node = find(key);
    if (!node) return nullptr;
    if (const auto* boolean = node->as_boolean(); boolean && trueMeansEmpty) {
        if (!boolean->get()) return nullptr;
        static const toml::table empty;
        tables.push_back(std::make_unique<TableSettings>(reader, empty, nestedWhere));
        return tables.back().get();
    }
    const auto* nestedTable = node->as_table();
    if (!nestedTable) {
        reader.report(*node, quoted(key) + " must be a table" + (trueMeansEmpty ? " of settings, or true," : "") +
                                 " not " + typeName(*node));
        return nullptr;
    }
    tables.push_back(std::make_unique<TableSettings>(reader, *nestedTable, nestedWhere));
    return tables.back().get();
}

Settings* TableSettings::behaviour(const char* key) { return nested(key, where + "'s " + key, true); }

bool TableSettings::withinTownCap(const char* key, const char* what, long amount, long cap) {
    long& total = reader.spent[key];
    const bool wasWithin = total <= cap;
    total += amount;
    if (total <= cap) return true;
    // Said once, at the object that goes past the cap.
    if (wasWithin) {
        const toml::node* node = table.get(key);
        reader.report(node ? node->source().begin : table.source().begin,
                      "too many " + std::string(what) + ": a town holds at most " + std::to_string(cap));
    }
    return false;
}

Vec3 TableSettings::numberOrPoint(const char* key, float fallback, float low, float high) {
    const toml::node* node = find(key);
    if (node && node->is_array()) return point(key, Vec3(fallback, fallback, fallback), low, high);
    const float same = number(key, fallback, low, high);
    return Vec3(same, same, same);
}

std::string TableSettings::text(const char* key, const std::string& fallback) {
    const toml::node* node = find(key);
    if (!node) return fallback;
    if (const auto* string = node->as_string()) return string->get();
    reader.report(*node, quoted(key) + " must be a string, not " + typeName(*node));
    return fallback;
}

std::string TableSettings::townFolder() { return reader.folder(); }

void TableSettings::problem(const char* key, const std::string& text) {
    const toml::node* node = find(key);
    reader.report(node ? node->source().begin : table.source().begin, text);
}

long TableSettings::addToTownTotal(const char* key, long amount) { return reader.spent[key] += amount; }

bool TableSettings::withinFrameBudget(const char* key, long vertices) {
    long& total = reader.verticesPerFrame;
    const bool wasWithin = total <= townMostVerticesPerFrame;
    total += vertices;
    if (total <= townMostVerticesPerFrame) return true;
    // Said once, at the object that goes past the budget: at the key that
    // drives its figure, else at its copies, else at the object itself.
    if (wasWithin) {
        const toml::node* node = key ? table.get(key) : nullptr;
        if (!node) node = table.get("repeat");
        reader.report(node ? node->source().begin : table.source().begin,
                      "too many vertices to draw in a frame: a town draws at most " +
                          std::to_string(townMostVerticesPerFrame) + " (copies counted)");
    }
    return false;
}

void TableSettings::reportUnknownKeys() {
    for (auto&& [key, value] : table) {
        (void)value;
        if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
        reader.report(key.source().begin,
                      "unknown key " + reader.written(key) + " in " + where + didYouMean(key.str(), known));
    }
    for (const std::unique_ptr<TableSettings>& nestedTable : tables) nestedTable->reportUnknownKeys();
}

// -- Objects ----------------------------------------------------------------

const char* article(const char* word) { return std::strchr("aeiou", word[0]) ? "an " : "a "; }

std::vector<std::string> kindNames() {
    std::vector<std::string> names;
    for (const Kind& kind : allKinds()) names.push_back(kind.name);
    return names;
}

// "a", "b" and "c" for messages.
std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + quoted(names[i]);
    return list;
}

std::vector<NamedPicture> Reader::readPictures(TableSettings& settings, const toml::node& node) {
    std::vector<NamedPicture> pictures;
    const auto* table = node.as_table();
    if (!table) {
        report(node, "\"pictures\" must be a table of the pictures to replace, { \"brick006.png\" = \"stone.png\" }, "
                     "not " + typeName(node));
        return pictures;
    }
    for (auto&& [key, value] : *table) {
        // Unquoted, a name's dots make tables of it: brick006.png = ...
        // is brick006 = { png = ... }.
        std::string dotted(key.str());
        const toml::node* inner = &value;
        while (inner->is_table() && inner->as_table()->size() == 1) {
            auto only = inner->as_table()->begin();
            dotted += "." + std::string(only->first.str());
            inner = &only->second;
        }
        if (value.is_table()) {
            std::string hint;
            if (inner->is_string()) hint = " (a name with a dot goes in quotes: " + quoted(dotted) + " = ...)";
            report(value, quoted(key.str()) + " must be a file name, not a table" + hint);
            continue;
        }
        std::string file;
        if (settings.readPictureName(std::string(key.str()), value, file))
            pictures.push_back({std::string(key.str()), file, key.source().begin, value.source().begin});
    }
    return pictures;
}

std::shared_ptr<const PictureMap> Reader::picturesOf(const Kind& kind, const PlexObject& object,
                                                     const std::string& what, const TableSettings& settings,
                                                     const std::vector<NamedPicture>& own) {
    const std::vector<std::string> drawn = kind.pictures ? kind.pictures(object) : std::vector<std::string>();
    PictureMap map;
    map.townFolder = folder();
    std::vector<NamedPicture> given = settings.keyPictures();
    for (const NamedPicture& picture : own) {
        if (std::find(drawn.begin(), drawn.end(), picture.drawn) == drawn.end()) {
            report(picture.nameAt, what + " draws no picture " + quoted(picture.drawn) + " (" +
                                   (drawn.empty() ? "it draws none by name" : "it draws " + quotedList(drawn)) + ")");
            continue;
        }
        const bool byKey = std::any_of(given.begin(), given.end(),
                                       [&](const NamedPicture& key) { return key.drawn == picture.drawn; });
        if (byKey) {
            report(picture.nameAt, "\"pictures\" replaces " + quoted(picture.drawn) + ", which \"picture\" replaces "
                               "already: give one of them");
            continue;
        }
        given.push_back(picture);
    }
    for (const NamedPicture& picture : given) {
        // A picture named for itself (the shipped town names the gorilla's)
        // is the program's own: nothing is replaced.
        if (picture.drawn == picture.file) continue;
        map.choices.push_back({picture.drawn, picture.file});
        named.push_back(picture);
    }
    if (map.choices.empty()) return nullptr;
    for (const std::shared_ptr<const PictureMap>& same : maps)
        if (*same == map) return same;
    maps.push_back(std::make_shared<const PictureMap>(std::move(map)));
    return maps.back();
}

std::shared_ptr<const PictureMap> Reader::townMap() {
    // What the town draws: the ground, and what its objects draw.
    std::vector<std::string> drawn{"ground.png"};
    for (const Made& entry : made) {
        if (!entry.object->kind || !entry.object->kind->pictures) continue;
        for (const std::string& name : entry.object->kind->pictures(*entry.object))
            if (std::find(drawn.begin(), drawn.end(), name) == drawn.end()) drawn.push_back(name);
    }
    auto map = std::make_shared<PictureMap>();
    map->townFolder = folder();
    for (const NamedPicture& picture : townPictures) {
        if (std::find(drawn.begin(), drawn.end(), picture.drawn) == drawn.end()) {
            report(picture.nameAt,
                   "the town draws no picture " + quoted(picture.drawn) + " (it draws " + quotedList(drawn) + ")");
            continue;
        }
        if (picture.drawn == picture.file) continue;
        map->choices.push_back({picture.drawn, picture.file});
        named.push_back(picture);
    }
    return map;
}

void Reader::readTown(const toml::table& root) {
    TableSettings top(*this, root, "the town");
    const toml::node* objectList = top.find("object");
    if (const toml::node* pictures = top.find("pictures")) townPictures = readPictures(top, *pictures);
    top.reportUnknownKeys();
    if (!objectList) return; // an empty town
    const auto* array = objectList->as_array();
    if (!array || !array->is_array_of_tables()) {
        report(*objectList, "\"object\" must be a list of tables, each written [[object]]");
        return;
    }
    for (const toml::node& entry : *array) {
        if (full) break;
        readObject(entry);
    }
}

void Reader::findPictures(Town& town) {
    const std::vector<std::string> folders = pictureFolders(folder(), textureSearchPaths);
    std::vector<Problem> found;
    // Each file is looked for once, however many objects name it.
    std::map<std::string, std::string> looked;
    for (const NamedPicture& picture : named) {
        auto done = looked.find(picture.file);
        if (done == looked.end()) {
            const FoundPicture result = findPicture(picture.file, folders);
            std::string problem;
            if (result.picture) {
                town.decodedPictures.push_back(result.picture);
            } else if (result.problem.empty()) {
                // The folders take what a line of about 300 characters leaves
                // after the place, the name and the words.
                const size_t rest = fileName.size() + picture.file.size() + 50;
                const size_t room = rest < 230 ? 290 - rest : 60;
                problem = "picture " + quoted(picture.file) + " not found (looked in: " + foldersText(folders, room) + ")";
            } else {
                problem = "picture " + quoted(picture.file) + " cannot be read: " + result.problem;
            }
            done = looked.emplace(picture.file, problem).first;
        }
        if (!done->second.empty())
            found.push_back({picture.fileAt.line, picture.fileAt.column, picture.file + "\n" + done->second});
    }
    std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (const Problem& problem : found) {
        const std::string::size_type cut = problem.text.find('\n');
        town.pictureProblems.push_back({problem.text.substr(0, cut), fileName + ":" + std::to_string(problem.line) +
                                                                         ":" + std::to_string(problem.column) + ": " +
                                                                         oneLine(problem.text.substr(cut + 1))});
    }
}

void Reader::readObject(const toml::node& entry) {
    const toml::table& table = *entry.as_table();
    const toml::source_position header = table.source().begin;

    const toml::node* kindNode = table.get("kind");
    if (!kindNode) {
        report(header, "the object has no \"kind\" (one of " + std::to_string(allKinds().size()) +
                           " kinds, such as \"house-lot\")");
        return;
    }
    const auto* kindText = kindNode->as_string();
    if (!kindText) {
        report(*kindNode, "\"kind\" must be a string, not " + typeName(*kindNode));
        return;
    }
    const Kind* kind = findKind(kindText->get());
    if (!kind) {
        report(*kindNode, "unknown kind " + written(*kindNode, quoted(kindText->get())) +
                              didYouMean(kindText->get(), kindNames()));
        return;
    }
    const std::string what = std::string(article(kind->name)) + kind->name;
    TableSettings settings(*this, table, what);
    settings.find("kind");

    const size_t problemsBefore = problems.size();
    const toml::node* numberNode = settings.find("number");
    const int number = settings.whole("number", 0, 1, townHighestNumber);
    const toml::node* nameNode = settings.find("name");
    const std::string givenName = nameNode ? personsText(*nameNode, settings.text("name", "")) : "";
    const toml::node* atNode = settings.find("at");
    const Vec3 at = settings.point("at", Vec3(0, 0, 0), -townBound, townBound);
    if (!atNode) report(header, what + " has no \"at\" (where it stands, [x, y, z])");
    const float turn = degToRad(settings.number("turn", 0.0f, -360.0f, 360.0f));

    float rideHeight = 0.0f;
    TableSettings* rideTable = settings.nested("ride", what + "'s ride", true);
    if (rideTable) rideHeight = rideTable->number("height", 0.0f, -1000.0f, 1000.0f);

    Vec3 sightFrom, sightTo;
    bool sight = false;
    if (TableSettings* sightTable = settings.nested("sight", what + "'s sight", false)) {
        sight = true;
        for (const char* key : {"from", "to"})
            if (!sightTable->find(key))
                report(sightTable->source().source().begin,
                       what + "'s sight has no " + quoted(key) + " ([x, y, z] in its own frame)");
        sightFrom = sightTable->point("from", Vec3(0, 0, 0), -townBound, townBound);
        sightTo = sightTable->point("to", Vec3(0, 0, 0), -townBound, townBound);
    }

    int count = 1, rows = 1;
    Vec3 step(0, 0, 0), rowStep(0, 0, 0);
    const toml::node* repeatNode = settings.find("repeat");
    if (TableSettings* repeat = settings.nested("repeat", what + "'s repeat", false)) {
        count = repeat->whole("count", 1, 1, townMostObjects);
        step = repeat->point("step", Vec3(0, 0, 0), -townBound, townBound);
        rows = repeat->whole("rows", 1, 1, townMostObjects);
        rowStep = repeat->point("row-step", Vec3(0, 0, 0), -townBound, townBound);
        // Every copy stands within the bound; the corners are the farthest.
        for (int corner = 0; corner < 4; ++corner) {
            const float i = (corner & 1) ? static_cast<float>(count - 1) : 0.0f;
            const float r = (corner & 2) ? static_cast<float>(rows - 1) : 0.0f;
            const float far[3] = {at.x + i * step.x + r * rowStep.x, at.y + i * step.y + r * rowStep.y,
                                  at.z + i * step.z + r * rowStep.z};
            if (std::fabs(far[0]) > townBound || std::fabs(far[1]) > townBound || std::fabs(far[2]) > townBound) {
                report(*repeatNode, "the copies reach beyond " + numberText(townBound) + " from the origin");
                count = rows = 1;
                break;
            }
        }
    }
    std::vector<NamedPicture> ownPictures;
    if (const toml::node* picturesNode = settings.find("pictures")) ownPictures = readPictures(settings, *picturesNode);

    const long copies = static_cast<long>(count) * rows;
    if (nameNode && nameNode->is_string()) checkName(*nameNode, givenName, copies);
    if (objects + copies > townMostObjects) {
        report(repeatNode ? repeatNode->source().begin : header,
               "too many objects: a town holds at most " + std::to_string(townMostObjects) +
                   " (copies counted; a house lot counts as one)");
        full = true;
    }

    // The kind reads its own settings; copies are made alike, each its own,
    // and share the pictures.
    std::shared_ptr<const PictureMap> pictures;
    for (long copy = 0; copy < (full ? 1 : copies); ++copy) {
        std::unique_ptr<PlexObject> object = kind->make(settings);
        if (copy == 0) pictures = picturesOf(*kind, *object, what, settings, ownPictures);
        // A problem anywhere in the object leaves it (and its copies) out.
        if (problems.size() != problemsBefore || full) break;
        object->kind = kind;
        object->pictures = pictures;
        const float i = static_cast<float>(copy % count), r = static_cast<float>(copy / count);
        placeObject(object.get(), at.x + i * step.x + r * rowStep.x, at.y + i * step.y + r * rowStep.y,
                    at.z + i * step.z + r * rowStep.z, turn);
        object->givenName = givenName;
        object->canRide = rideTable != nullptr;
        object->rideHeight = rideHeight;
        if (sight) {
            object->isSight = true;
            object->sightViewpoint = sightFrom;
            object->sightTarget = sightTo;
        }
        made.push_back({std::move(object), number, numberNode ? numberNode->source().begin : header, copy,
                        nameNode ? nameNode->source().begin : header});
        ++objects;
    }
    settings.reportUnknownKeys();
}

std::string Reader::personsText(const toml::node& node, const std::string& standIn) const {
    if (!node.is_string() || standIn.find('?') == std::string::npos) return standIn;
    const toml::source_region& at = node.source();
    const std::string_view value = text.original(at.begin.line, at.begin.column, at.end.line, at.end.column);
    toml::parse_result parsed = toml::parse("value = " + std::string(value));
    if (!parsed) return standIn;
    const toml::node* read = parsed.table().get("value");
    return read && read->is_string() ? read->as_string()->get() : standIn;
}

void Reader::checkName(const toml::node& node, const std::string& name, long copies) {
    size_t characters = 0;
    bool control = false, blank = true;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++characters;
        control = control || byte < 0x20 || byte == 0x7F;
        blank = blank && c == ' ';
    }
    const std::string quotedName = written(node, quoted(name));
    if (blank)
        report(node, "\"name\" must hold at least one letter, digit or sign");
    else if (control)
        report(node, "\"name\" must be one line without tabs or control characters, not " + quotedName);
    else if (characters > townNameMostCharacters)
        report(node, "\"name\" must be at most " + std::to_string(townNameMostCharacters) + " characters, not " +
                         std::to_string(characters));
    else if (copies > 1)
        report(node, "\"name\" names one object, and this table makes " + std::to_string(copies) + " copies");
    else if (const auto given = names.find(name); given != names.end())
        report(node, "name " + quotedName + " is used already, by the object at line " +
                         std::to_string(given->second));
    else
        names[name] = node.source().begin.line;
}

// Counts an object and everything under it.
int treeSize(const PlexObject& object) {
    int size = 1;
    for (const PlexObject* child : object.children) size += treeSize(*child);
    return size;
}

// Names the object and everything under it, depth first, from the number on.
int nameTree(PlexObject& object, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "NoName-%d", number);
    object.name = name;
    int next = number + 1;
    for (PlexObject* child : object.children) next = nameTree(*child, next);
    return next;
}

// Objects with a number keep it (and the numbers after it, for their
// parts); copies of one count on from it. The others take, in the file's
// order, the lowest numbers still free: adding an object never renumbers
// one that has a number.
void Reader::number(Town& town) {
    std::vector<unsigned> usedAt(1, 0); // line of the object holding each number; 0 when free
    auto take = [&](int first, int size, unsigned line) {
        if (usedAt.size() < static_cast<size_t>(first + size)) usedAt.resize(static_cast<size_t>(first + size), 0);
        for (int n = first; n < first + size; ++n) usedAt[static_cast<size_t>(n)] = line;
    };
    auto holder = [&](int first, int size) -> unsigned {
        for (int n = first; n < first + size; ++n)
            if (static_cast<size_t>(n) < usedAt.size() && usedAt[static_cast<size_t>(n)] != 0)
                return usedAt[static_cast<size_t>(n)];
        return 0;
    };
    std::vector<int> numbers(made.size(), 0);
    // Given numbers first, copies counting on from theirs.
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i].number == 0) continue;
        int first = made[i].number;
        if (made[i].copy > 0) {
            // After the copy before it; once one copy clashes, the rest are not tried.
            if (numbers[i - 1] == 0) continue;
            first = numbers[i - 1] + treeSize(*made[i - 1].object);
        }
        const int size = treeSize(*made[i].object);
        if (const unsigned line = holder(first, size)) {
            report(made[i].numberAt, "number " + std::to_string(first) + " is used already, by the object at line " +
                                         std::to_string(line));
            continue;
        }
        take(first, size, made[i].numberAt.line);
        numbers[i] = first;
    }
    int lowest = 1;
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i].number != 0) continue;
        const int size = treeSize(*made[i].object);
        int first = lowest;
        while (const unsigned line = holder(first, size)) {
            (void)line;
            ++first;
        }
        take(first, size, made[i].numberAt.line);
        numbers[i] = first;
        if (first == lowest) lowest = first + size;
    }
    if (!problems.empty()) return;
    // A name that is another object's line in the lists would make two
    // lines alike.
    std::map<std::string, unsigned> lines;
    for (size_t i = 0; i < made.size(); ++i) {
        const Kind* kind = made[i].object->kind;
        if (made[i].object->givenName.empty())
            lines[std::string(kind && kind->label ? kind->label : "NoName") + "-" + std::to_string(numbers[i])] =
                made[i].numberAt.line;
    }
    for (const Made& each : made) {
        const auto line = lines.find(each.object->givenName);
        if (line != lines.end())
            report(each.nameAt, "name " + quoted(line->first) + " is the list line of the object at line " +
                                    std::to_string(line->second));
    }
    if (!problems.empty()) return;
    for (size_t i = 0; i < made.size(); ++i) {
        const int next = nameTree(*made[i].object, numbers[i]);
        town.nextNumber = std::max(town.nextNumber, next);
        town.objects.push_back(std::move(made[i].object));
    }
}

// The byte where the text stops being UTF-8 text, with its line and column
// (counted in characters); false when it is all text.
bool findNonText(std::string_view text, unsigned& line, unsigned& column, std::string& why) {
    line = 1;
    column = 1;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (c == 0) {
            why = "a zero byte";
            return true;
        }
        bool good = length != 0 && i + length <= text.size();
        uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; good && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (good && (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) good = false;
        if (!good) {
            why = "bytes that are not UTF-8";
            return true;
        }
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += length;
    }
    return false;
}

// The parser's own words, each part it quotes from the file (a key, say)
// cut to townQuoteMostCharacters characters.
std::string parserDescription(std::string_view description) {
    std::string said;
    size_t i = 0;
    for (size_t open; (open = description.find('\'', i)) != std::string_view::npos;) {
        const size_t close = description.find('\'', open + 1);
        const size_t end = close == std::string_view::npos ? description.size() : close;
        const std::string_view part = description.substr(open + 1, end - open - 1);
        const std::string cut = shortened(part, townQuoteMostCharacters);
        said += description.substr(i, open + 1 - i);
        said += cut;
        // The parser's words stop at a length of their own, at times inside
        // a quote: a cut one is closed.
        if (close != std::string_view::npos || cut != part) said += '\'';
        i = end + 1;
    }
    if (i < description.size()) said += description.substr(i);
    return said;
}

std::string listProblems(const std::string& fileName, std::vector<Problem> problems) {
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::string text;
    const size_t listed = std::min(problems.size(), static_cast<size_t>(townProblemsListed));
    for (size_t i = 0; i < listed; ++i)
        text += fileName + ":" + std::to_string(problems[i].line) + ":" + std::to_string(problems[i].column) + ": " +
                oneLine(problems[i].text) + "\n";
    if (problems.size() > listed)
        text += fileName + ": and " + std::to_string(problems.size() - listed) + " more problems\n";
    return text;
}

} // namespace

bool readTownText(std::string_view text, const std::string& fileName, Town& town, std::string& problems) {
    town = Town();
    problems.clear();
    if (text.size() > static_cast<size_t>(townFileMostBytes)) {
        problems = fileName + ":1:1: too large: a town file holds at most " + std::to_string(townFileMostBytes) +
                   " bytes, this one " + std::to_string(text.size()) + "\n";
        return false;
    }
    unsigned line = 0, column = 0;
    std::string why;
    if (findNonText(text, line, column, why)) {
        problems = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": not a text file: it holds " + why + "\n";
        return false;
    }
    const TownText source(text);
    // The parser builds, walks and frees its tables by recursion, a level
    // of the stack for each level of keys: a file that nests deeper than a
    // town ever does is refused before it is parsed.
    if (source.nestsDeeperThan(townMostNesting, line, column)) {
        problems = listProblems(fileName, {{line, column, "nested too deeply"}});
        return false;
    }
    toml::parse_result parsed = toml::parse(source.ascii(), std::string_view(fileName));
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        const unsigned line = error.source().begin.line, column = error.source().begin.column;
        std::string description = parserDescription(error.description());
        // The parser saw the stand-in; the person wrote the character.
        const std::string::size_type sawStandIn = description.find("saw '?'");
        if (sawStandIn != std::string::npos)
            description.replace(sawStandIn + 5, 1, source.characterAt(line, column));
        problems = listProblems(fileName, {{line, column, "not TOML: " + description}});
        return false;
    }
    Reader reader(fileName, source);
    reader.readTown(parsed.table());
    std::shared_ptr<const PictureMap> townPictures = reader.townMap();
    if (reader.problems.empty()) reader.number(town);
    town.verticesPerFrame = reader.verticesPerFrame;
    if (!reader.problems.empty()) {
        problems = listProblems(fileName, reader.problems);
        town = Town();
        return false;
    }
    town.pictures = std::move(townPictures);
    reader.findPictures(town);
    return true;
}

bool readTownFile(const std::string& path, Town& town, std::string& problems) {
    town = Town();
    std::string text;
    return loadTownFileText(path, text, problems) && readTownText(text, path, town, problems);
}

bool loadTownFileText(const std::string& path, std::string& text, std::string& problems) {
    text.clear();
    problems.clear();
    // A name that is plainly no regular file (a FIFO, a device, a folder) is
    // never opened, so no device's own open runs for it.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        problems = path + ": cannot read it: not a regular file\n";
        return false;
    }
    // Opened without waiting (a FIFO or a device put in its place must not
    // block) and never handed to a child; then the opened file itself is
    // checked, so nothing swapped in after a look at the name is read.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        // Read off the window's thread: strerror's own buffer is shared.
        char why[256];
        problems = path + ": cannot read it: " + strerror_r(errno, why, sizeof why) + "\n";
        return false;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        problems = path + ": cannot read it: not a regular file\n";
        close(file);
        return false;
    }
    // One byte past the cap is enough to know the file is too large.
    text.assign(static_cast<size_t>(townFileMostBytes) + 1, '\0');
    size_t length = 0;
    bool failed = false;
    while (length < text.size()) {
        const ssize_t got = read(file, &text[length], text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        length += static_cast<size_t>(got);
    }
    close(file);
    if (failed || length > static_cast<size_t>(townFileMostBytes)) {
        problems = failed ? path + ": cannot read it: a read error\n"
                          : path + ":1:1: too large: a town file holds at most " + std::to_string(townFileMostBytes) +
                                " bytes, this one " + std::to_string(status.st_size) + "\n";
        text.clear();
        text.shrink_to_fit();
        return false;
    }
    text.resize(length);
    text.shrink_to_fit();
    return true;
}
