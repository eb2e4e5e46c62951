// Reading town files: what each kind makes of its settings, how objects are
// numbered, repeated and placed, and the first line of the answer to every
// kind of bad file. No display needed: towns are built without drawing.
#include "app/TownFile.h"
#include "core/PictureMap.h"
#include "core/PlexObject.h"
#include "objects/ClownCar.h"
#include "objects/Houses.h"
#include "objects/Kinds.h"
#include "objects/MrGorilla.h"
#include "objects/ParticleSystem.h"
#include "objects/Store.h"
#include "objects/Train.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Feeds town files to the reader as text and compares the objects made, or the first line of the
// problems, with what is expected. Most tests go through problemsOf, which also checks on each
// call that the return value agrees with the problem text and that a refused file leaves no
// objects behind. townOf builds on it for files that must read, while the tables of bad files cut
// the answer down with firstLine. Long and deep inputs are put together by small string helpers,
// so the expected columns follow from the lengths of their pieces.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Reads the text as town.toml; the problems when it fails, "" when it reads.
std::string problemsOf(const std::string& text, Town* town = nullptr) {
    Town scratch;
    // Callers that want the problems alone pass no town; the reference then leads to scratch, so
    // the checks below are the same either way.
    Town& into = town ? *town : scratch;
    std::string problems;
    // The name given here is no file on disk: it is the prefix of each problem, as in
    // "town.toml:2:8: ...".
    const bool read = readTownText(text, "town.toml", into, problems);
    // Holds in both directions: a failure must say something, and a success must leave the
    // problems empty.
    EXPECT_EQ(read, problems.empty()) << problems;
    if (!read) {
        EXPECT_TRUE(into.objects.empty()) << "nothing is made from a bad file";
    }
    return problems;
}

Town townOf(const std::string& text) {
    Town town;
    // An ASSERT cannot stand here, since it returns without a value and this function returns a
    // Town. After a failure the caller therefore goes on with an empty town, which is why tests
    // check the number of objects with ASSERT_EQ before they index them.
    const std::string problems = problemsOf(text, &town);
    EXPECT_EQ(problems, "");
    return town;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A key of that many parts: "a.a.a".
std::string dotted(int parts) {
    // The key has 2 * parts - 1 characters, and part n begins at its character 2n - 1. The
    // expected columns of the nesting tests rest on this: part 99 of a key at the start of a line
    // is at column 197.
    std::string key = "a";
    for (int part = 1; part < parts; ++part) key += ".a";
    return key;
}

// Objects to put a key in, what a bush's keys are checked against, and
// every kind.
const std::string bush = "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n";
const std::string car = "[[object]]\nkind = \"car\"\n";
const std::string bushKeys = " (known: kind, number, name, at, turn, ride, sight, repeat, pictures)";
std::string allKindNames() {
    std::string names;
    // Keeps the order of allKinds(), which is the order the message lists them in; the comma goes
    // before each name but the first.
    for (const Kind& kind : allKinds()) names += (names.empty() ? "" : ", ") + std::string(kind.name);
    return names;
}

// The three UTF-8 bytes of one character, U+2026, written as bytes so that the comparison does not
// hang on the encoding of the source.
const std::string ellipsis = "\xE2\x80\xA6";

// A closed path of so many points round a circle, as a town file writes it.
std::string ringOf(int points) {
    std::string list;
    for (int i = 0; i < points; ++i) {
        // Points lie on a circle of radius 75 at height 5, rounded to whole numbers: ringOf(4)
        // starts with [75, 5, 0], [0, 5, 75]. The first point is not written again at the end, so
        // the list holds exactly as many points as asked for.
        const double a = 6.2831853 * i / points;
        list += (i ? ", [" : "[") + std::to_string(static_cast<int>(std::lround(75 * std::cos(a)))) + ", 5, " +
                std::to_string(static_cast<int>(std::lround(75 * std::sin(a)))) + "]";
    }
    return "[" + list + "]";
}

// 50 copies in each of 40 rows make 2000 objects, just the cap. From a start of -5000 the last
// copy is at x = -5000 + 49 * 200 = 4800 and z = -5000 + 39 * 200 = 2800, well inside the bound of
// 20000, so the tests that use it meet the vertex budget and not another limit.
const std::string fullRepeat = "repeat = { count = 50, step = [200, 0, 0], rows = 40, row-step = [0, 0, 200] }\n";

// Every kind of bad file, each with the first line of its answer: the
// file, the line and column of what is wrong, and what it is.
TEST(TownFile, EveryProblemNamesItsPlace) {
    const struct {
        const char* what;
        // The text with a zero byte is built with an explicit length, since a plain literal would
        // end at that byte. The name of 81 letters is 162 bytes long and is still reported as 81,
        // so names are measured in characters; the file's size is measured in bytes.
        std::string text;
        std::string first;
    } rows[] = {
        {"syntax", "[[object]]\nkind = \"car\nat = [0, 0, 0]\n",
         "town.toml:2:12: not TOML: Error while parsing string: unescaped control characters other than TAB "
         "(U+0009) are explicitly prohibited"},
        {"a table header that names no key", "[&",
         "town.toml:1:2: not TOML: Error while parsing key: expected bare key starting character or string "
         "delimiter, saw '&'"},
        {"a line end quoted in the message", "[[object]]\nkind = \"car\"\nat = [0, i\n",
         "town.toml:3:11: not TOML: Error while parsing floating-point: expected 'inf', saw 'i\\n'"},
        {"unknown kind", "[[object]]\nkind = \"hous\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"hous\" (did you mean \"house\"?)"},
        {"unknown key", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\nwidht = 20\n",
         "town.toml:4:1: unknown key \"widht\" in a gorilla (did you mean \"width\"?)"},
        {"unknown key in a behaviour", "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nspin = { rat = 1 }\n",
         "town.toml:4:10: unknown key \"rat\" in a car's spin (did you mean \"rate\"?)"},
        {"unknown key at the top", "[[objects]]\nkind = \"car\"\n",
         "town.toml:1:3: unknown key \"objects\" in the town (did you mean \"object\"?)"},
        {"wrong type", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\nwidth = \"wide\"\n",
         "town.toml:4:9: \"width\" must be a number, not a string"},
        {"whole number wanted", "[[object]]\nkind = \"fountain\"\nat = [0, 0, 0]\nparticles = 2.5\n",
         "town.toml:4:13: \"particles\" must be a whole number, not a number"},
        {"a point of two", "[[object]]\nkind = \"car\"\nat = [0, 0]\n",
         "town.toml:3:6: \"at\" must be three numbers [x, y, z], not a list of 2"},
        {"nan", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\nheight = nan\n",
         "town.toml:4:10: \"height\" must be a finite number, not nan"},
        {"infinity", "[[object]]\nkind = \"car\"\nat = [0, inf, 0]\n",
         "town.toml:3:10: \"at\" must be a finite number, not inf"},
        {"negative size", "[[object]]\nkind = \"parking-lot\"\nat = [0, 0, 0]\nwidth = -60\n",
         "town.toml:4:9: \"width\" must be from 1 to 10000, not -60"},
        {"negative count", "[[object]]\nkind = \"fountain\"\nat = [0, 0, 0]\nparticles = -1\n",
         "town.toml:4:13: \"particles\" must be from 0 to 10000, not -1"},
        {"particles over the cap", "[[object]]\nkind = \"fountain\"\nat = [0, 0, 0]\nparticles = 10001\n",
         "town.toml:4:13: \"particles\" must be from 0 to 10000, not 10001"},
        {"particles over the town's cap",
         repeated("[[object]]\nkind = \"fountain\"\nat = [0, 0, 0]\nparticles = 10000\n", 11),
         "town.toml:44:13: too many particles in all the fountains: a town holds at most 100000"},
        {"beyond the bound", "[[object]]\nkind = \"car\"\nat = [0, 0, -20001]\n",
         "town.toml:3:13: \"at\": each number must be from -20000 to 20000, not -20001"},
        {"copies beyond the bound",
         "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nrepeat = { count = 3, step = [10001, 0, 0] }\n",
         "town.toml:4:10: the copies reach beyond 20000 from the origin"},
        {"choice", "[[object]]\nkind = \"store\"\nat = [0, 0, 0]\nshop = \"pet shop\"\n",
         "town.toml:4:8: \"shop\" must be one of \"pharmacy\", \"pet-shop\", not \"pet shop\" (did you mean \"pet-shop\"?)"},
        {"a picture in a folder", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\npicture = \"../secret.png\"\n",
         "town.toml:4:11: \"picture\" must be a bare file name of at most 100 letters, digits, spaces, '.', '_', "
         "'+' and '-', not \"../secret.png\""},
        {"a character past ASCII outside a string", "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\n\xc7\xa6\n",
         "town.toml:4:1: not TOML: Error while parsing root table: expected keys, tables, whitespace or comments, "
         "saw '\xc7\xa6'"},
        {"missing kind", "[[object]]\nat = [0, 0, 0]\n",
         "town.toml:1:1: the object has no \"kind\" (one of 15 kinds, such as \"house-lot\")"},
        {"missing place", "\n[[object]]\nkind = \"bush\"\n", "town.toml:2:1: a bush has no \"at\" (where it stands, [x, y, z])"},
        {"sight without a target", "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nsight = { from = [0, 1, 2] }\n",
         "town.toml:4:9: a bush's sight has no \"to\" ([x, y, z] in its own frame)"},
        {"object not a list of tables", "object = 3\n",
         "town.toml:1:10: \"object\" must be a list of tables, each written [[object]]"},
        {"a number taken twice", "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nnumber = 3\n"
                                 "[[object]]\nkind = \"house-lot\"\nat = [0, 0, 0]\nnumber = 1\n",
         "town.toml:8:10: number 1 is used already, by the object at line 4"},
        {"too many objects", "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nrepeat = { count = 2001 }\n",
         "town.toml:4:20: \"count\" must be from 1 to 2000, not 2001"},
        {"too many objects in all", "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nrepeat = { count = 1000, rows = 3 }\n",
         "town.toml:4:10: too many objects: a town holds at most 2000 (copies counted; a house lot counts as one)"},
        {"2000 rockets on tube tracks of 64 points",
         "[[object]]\nkind = \"rocket\"\nat = [-5000, 80, -5000]\npoints = " + ringOf(64) + "\nfly = true\n" + fullRepeat,
         "town.toml:4:10: too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"},
        {"2000 saucers on hoops of 16 points",
         "[[object]]\nkind = \"saucer\"\nat = [-5000, 80, -5000]\ntrack = \"hoops\"\npoints = " + ringOf(16) + "\n" +
             fullRepeat,
         "town.toml:5:10: too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"},
        {"2000 bushes", "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nrepeat = { count = 1000, rows = 2 }\n",
         "town.toml:4:10: too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"},
        {"one bush past the others", repeated("[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n", 700),
         "town.toml:2083:1: too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"},
        {"fountains on top of bushes",
         "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nrepeat = { count = 690 }\n[[object]]\nkind = \"fountain\"\n"
         "at = [0, 0, 0]\nparticles = 10000\n",
         "town.toml:8:13: too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"},
        {"not text: a zero byte", std::string("[[object]]\nkind = \"bu\0sh\"\n", 25),
         "town.toml:2:11: not a text file: it holds a zero byte"},
        {"not text: not UTF-8", "[[object]]\nkind = \"bu\xffsh\"\n",
         "town.toml:2:11: not a text file: it holds bytes that are not UTF-8"},
        {"a name that is no string", car + "at = [0, 0, 0]\nname = 3\n",
         "town.toml:4:8: \"name\" must be a string, not a whole number"},
        {"a name of spaces", car + "at = [0, 0, 0]\nname = \"  \"\n",
         "town.toml:4:8: \"name\" must hold at least one letter, digit or sign"},
        {"a name of two lines", car + "at = [0, 0, 0]\nname = \"two\\nlines\"\n",
         "town.toml:4:8: \"name\" must be one line without tabs or control characters, not \"two\\nlines\""},
        {"a name too long", car + "at = [0, 0, 0]\nname = \"" + repeated("\xC3\xA9", 81) + "\"\n",
         "town.toml:4:8: \"name\" must be at most 80 characters, not 81"},
        {"a name for copies", car + "at = [0, 0, 0]\nname = \"row\"\nrepeat = { count = 2 }\n",
         "town.toml:4:8: \"name\" names one object, and this table makes 2 copies"},
        {"a name given twice", car + "at = [0, 0, 0]\nname = \"Main street car\"\n" + car +
                                   "at = [0, 0, 0]\nname = \"Main street car\"\n",
         "town.toml:8:8: name \"Main street car\" is used already, by the object at line 4"},
        {"a name that is another's list line", car + "at = [0, 0, 0]\nnumber = 7\n" + car +
                                                   "at = [0, 0, 0]\nname = \"car-7\"\n",
         "town.toml:8:8: name \"car-7\" is the list line of the object at line 4"},
        {"too large", std::string(static_cast<size_t>(townFileMostBytes) + 1, '#'),
         "town.toml:1:1: too large: a town file holds at most 1048576 bytes, this one 1048577"},
    };
    // Later problems of the same text are cut off, so a row may hold more than one mistake as long
    // as the expected one comes first.
    for (const auto& row : rows) EXPECT_EQ(firstLine(problemsOf(row.text)), row.first) << row.what;
}

// A person who mistypes several things sees them all, in the file's order.
TEST(TownFile, ProblemsAreListedInTheFilesOrder) {
    // The mistakes sit at different depths, one in a behaviour, one in an object's own setting and
    // one in the next object, so reading must go on after each. "colour" is close to no key of a
    // car, so its message lists the known keys in place of a suggestion.
    const std::string text = "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nspin = { rate = 2 }\nturn = 400\n"
                             "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\ncolour = 1\n";
    EXPECT_EQ(problemsOf(text), "town.toml:4:17: \"rate\" must be from -1 to 1, not 2\n"
                                "town.toml:5:8: \"turn\" must be from -360 to 360, not 400\n"
                                "town.toml:9:1: unknown key \"colour\" in a car (known: kind, number, name, at, turn, ride, "
                                "sight, repeat, pictures, spin, drive)\n");
}

TEST(TownFile, AFileThatCannotBeReadSaysWhy) {
    // Both calls share the town and the string: the second expected text holds the second message
    // alone, so the reader must replace old problems and not add to them.
    Town town;
    std::string problems;
    EXPECT_FALSE(readTownFile("/nonexistent/town.toml", town, problems));
    EXPECT_EQ(problems, "/nonexistent/town.toml: cannot read it: No such file or directory\n");
    // A directory is there but cannot be read as a file. Like the missing file it is answered
    // without line or column, for there is no text to point into.
    EXPECT_FALSE(readTownFile("/tmp", town, problems));
    EXPECT_EQ(problems, "/tmp: cannot read it: not a regular file\n");
}

// Objects without a number take the lowest free ones in the file's order, a
// house lot four (its house and trees the three after its own); objects
// with one keep it, so adding an object renumbers nothing that has one.
TEST(TownFile, NumbersNameTheObjectsAndNeverShiftForANewOne) {
    // Numbers written in the file are set aside before free ones are given out. The first car
    // takes 1; the house lot needs four in a row and cannot start at 2, because the bush holds 3,
    // so it gets 4 to 7; the next car goes back for 2, and the last finds 8 free.
    const std::string text = "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\n"                 // 1
                             "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\nnumber = 3\n"     // 3
                             "[[object]]\nkind = \"house-lot\"\nat = [0, 0, 0]\n"           // 4..7
                             "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\n"                 // 2
                             "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nnumber = 40\n"    // 40
                             "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\n";                // 8
    Town town = townOf(text);
    std::vector<std::string> names;
    for (const auto& object : town.objects) names.push_back(object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"NoName-1", "NoName-3", "NoName-4", "NoName-2", "NoName-40", "NoName-8"}));
    // The lot itself is number 4 and its three children follow it directly, so they are 5, 6 and
    // 7.
    ASSERT_EQ(town.objects[2]->children.size(), 3u);
    EXPECT_EQ(town.objects[2]->children[0]->name, "NoName-5");
    EXPECT_EQ(town.objects[2]->children[2]->name, "NoName-7");
    // One past the highest number in use, not the lowest free one, which would be 9.
    EXPECT_EQ(town.nextNumber, 41);
    // The list line is made of the kind and the number, unlike the object's own name, which is
    // "NoName-40".
    EXPECT_EQ(listLabel(*town.objects[4]), "car-40");
}

// A name from the file is the line the lists show; the object keeps its
// number, and so its name among the objects.
TEST(TownFile, ANameIsTheObjectsListLine) {
    // The first two cars have numbers, so the third, which has neither number nor name, takes 1
    // and shows as "car-1". An "@" begins a format code in a line of an FLTK browser; listLabel is
    // still expected to give it back as written.
    Town town = townOf(car + "at = [0, 5, 0]\nnumber = 31\nname = \"Main street car\"\n" + car +
                       "at = [0, 5, 0]\nnumber = 32\nname = \"@home \xE2\x98\x95\"\n" + car + "at = [0, 5, 0]\n");
    ASSERT_EQ(town.objects.size(), 3u);
    EXPECT_EQ(listLabel(*town.objects[0]), "Main street car");
    EXPECT_EQ(town.objects[0]->name, "NoName-31");
    EXPECT_EQ(listLabel(*town.objects[1]), "@home \xE2\x98\x95");
    EXPECT_EQ(listLabel(*town.objects[2]), "car-1");
}

// A repeat makes copies along a row and down rows, each a whole object of
// its own; copies of a numbered object count on from its number.
TEST(TownFile, RepeatMakesRowsOfCopies) {
    // A house lot uses four numbers, so the six copies start at 100, 104, 108, 112, 116 and 120.
    Town town = townOf("[[object]]\nkind = \"house-lot\"\nat = [10, 0, 20]\nturn = 90\nnumber = 100\n"
                       "repeat = { count = 3, step = [60, 0, 0], rows = 2, row-step = [0, 0, 80] }\n");
    ASSERT_EQ(town.objects.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        const Mat4& t = town.objects[k]->transform;
        // Elements 12 to 14 of the matrix hold the place. Copies run along the row first: k = 4 is
        // the second of the second row, at x = 10 + 60 = 70 and z = 20 + 80 = 100. The steps are
        // in the town's axes and do not turn with the object, although each copy is itself turned
        // by 90 degrees.
        EXPECT_FLOAT_EQ(t.m[12], 10.0f + 60.0f * static_cast<float>(k % 3)) << k;
        EXPECT_FLOAT_EQ(t.m[14], 20.0f + 80.0f * static_cast<float>(k / 3)) << k;
        // Turned 90 degrees: +z goes to +x.
        EXPECT_NEAR(t.m[8], 1.0f, 1e-6f) << k;
        EXPECT_EQ(town.objects[k]->name, "NoName-" + std::to_string(100 + 4 * k));
        EXPECT_EQ(town.objects[k]->children.size(), 3u);
    }
    // Each copy must own its house and trees; shared children would tie the lots to one another.
    EXPECT_NE(town.objects[0]->children[0], town.objects[1]->children[0]);
}

// What each kind makes of its own settings, and the defaults it takes.
TEST(TownFile, KindsTakeTheirSettingsAndDefaults) {
    // The order of the tables matters, as the checks below pick the objects by index: two
    // gorillas, a rocket, a fountain, a store and a car. Settings that are left out on purpose,
    // such as the first gorilla's height, show the defaults beside the values given.
    Town town = townOf(R"([[object]]
kind = "gorilla"
at = [1, 2, 3]
anchor = [4, 5, 6]
width = 10
picture = "ape.png"
[[object]]
kind = "gorilla"
at = [0, 0, 0]
[[object]]
kind = "rocket"
at = [0, 0, 0]
points = [[0, 0, 0], [10, 0, 0], [10, 0, 10]]
fly = true
[[object]]
kind = "fountain"
at = [0, 0, 0]
colours = [[0, 0, 1]]
particles = 7
rise = true
tilt = 30
spread = 0.5
[[object]]
kind = "store"
at = [0, 0, 0]
[[object]]
kind = "car"
at = [0, 0, 0]
spin = { rate = -0.01 }
drive = {}
ride = true
sight = { from = [0, 10, 20], to = [0, 0, 0] }
)");
    ASSERT_EQ(town.objects.size(), 6u);
    auto* gorilla = dynamic_cast<MrGorilla*>(town.objects[0].get());
    ASSERT_NE(gorilla, nullptr);
    EXPECT_EQ(gorilla->anchor.z, 6.0f);
    // The file gives the whole width, the object keeps half of it: 10 becomes 5.
    EXPECT_EQ(gorilla->halfWidth, 5.0f);
    EXPECT_EQ(gorilla->height, 100.0f) << "height left at its default";
    // Its picture is what its pictures draw in place of its own.
    EXPECT_EQ(gorilla->picture, "gorillaClean.tga");
    // The map goes from the name of the kind's own picture to the file drawn in its place, so the
    // lookup is by "gorillaClean.tga" and not by "ape.png".
    ASSERT_NE(gorilla->pictures, nullptr);
    ASSERT_NE(gorilla->pictures->find("gorillaClean.tga"), nullptr);
    EXPECT_EQ(gorilla->pictures->find("gorillaClean.tga")->file, "ape.png");
    EXPECT_EQ(gorilla->transform.m[13], 2.0f);
    EXPECT_EQ(dynamic_cast<MrGorilla*>(town.objects[1].get())->picture, "gorillaClean.tga");
    // Without a picture setting no map is made at all, so whoever uses pictures must expect it to
    // be null.
    EXPECT_EQ(town.objects[1]->pictures, nullptr);

    auto* rocket = dynamic_cast<Train*>(town.objects[2].get());
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->vehicleStyle, 0);
    // The table names no track, so this is what a rocket gets by itself.
    EXPECT_EQ(rocket->trackStyle, tubeTrack);
    ASSERT_EQ(rocket->controlPoints.size(), 3u);
    EXPECT_EQ(rocket->controlPoints[1].position.x, 10.0f);
    // "fly = true" adds a single behaviour, and with no speed written it runs at 2.
    ASSERT_EQ(rocket->behaviors.size(), 1u);
    EXPECT_EQ(dynamic_cast<runTrain*>(rocket->behaviors[0].get())->speed, 2.0f);

    auto* fountain = dynamic_cast<ParticleSystem*>(town.objects[3].get());
    ASSERT_NE(fountain, nullptr);
    // The list in the file is the fountain's whole list of colours: one was given and one is
    // there.
    ASSERT_EQ(fountain->colours.size(), 1u);
    EXPECT_EQ(fountain->colours[0].b, 1.0f);
    EXPECT_EQ(fountain->particleCount, 7);
    EXPECT_EQ(fountain->upwardDrift, 1);
    EXPECT_EQ(fountain->tilt, 30.0f);
    EXPECT_EQ(fountain->spread, 0.5f);

    auto* store = dynamic_cast<Store*>(town.objects[4].get());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->kind) << "the pharmacy by default";

    PlexObject& car = *town.objects[5];
    // Both behaviours are kept in one list, the spin before the drive, and the casts below rely on
    // that order. An empty table such as "drive = {}" still switches the behaviour on, with its
    // settings at their defaults.
    ASSERT_EQ(car.behaviors.size(), 2u);
    EXPECT_EQ(dynamic_cast<Spin*>(car.behaviors[0].get())->rate, -0.01f);
    EXPECT_EQ(dynamic_cast<DriveAround*>(car.behaviors[1].get())->speed, 10.0f);
    EXPECT_TRUE(car.canRide);
    // "ride = true" permits the ride without giving a height, which leaves it at 0.
    EXPECT_EQ(car.rideHeight, 0.0f);
    EXPECT_TRUE(car.isSight);
    // "from" becomes the viewpoint, here [0, 10, 20].
    EXPECT_EQ(car.sightViewpoint.z, 20.0f);
}

// Behaviours are there only when the file gives them; false leaves one out.
TEST(TownFile, BehavioursComeFromTheFile) {
    // "sweep = false" must come out the same as no "sweep" at all, while "true" gives the one
    // behaviour. The bunkers differ in nothing else, so a difference in the counts can come from
    // this key alone.
    Town town = townOf("[[object]]\nkind = \"bunker\"\nat = [0, 0, 0]\n"
                       "[[object]]\nkind = \"bunker\"\nat = [0, 0, 0]\nsweep = false\n"
                       "[[object]]\nkind = \"bunker\"\nat = [0, 0, 0]\nsweep = true\n"
                       "[[object]]\nkind = \"saucer\"\nat = [0, 0, 0]\n");
    ASSERT_EQ(town.objects.size(), 4u);
    EXPECT_EQ(town.objects[0]->behaviors.size(), 0u);
    EXPECT_EQ(town.objects[1]->behaviors.size(), 0u);
    EXPECT_EQ(town.objects[2]->behaviors.size(), 1u);
    EXPECT_EQ(town.objects[3]->behaviors.size(), 0u) << "a saucer that does not fly stands still";
}

// Comments and strings may hold any text; a byte order mark may start the file.
TEST(TownFile, TextPastAsciiInCommentsIsFine) {
    // The first three bytes are the UTF-8 byte order mark. The two bytes after "car" are the same
    // character that is refused on a line of its own in the table of bad files; here they stand
    // behind a "#", and the line after them must still be read.
    Town town = townOf("\xEF\xBB\xBF# Plexton, caf\xc3\xa9 \xe2\x80\x94 \xce\xbb\n[[object]]\nkind = \"car\" # \xc7\xa6\nat = [0, 0, 0]\n");
    EXPECT_EQ(town.objects.size(), 1u);
}

TEST(TownFile, AnEmptyFileIsAnEmptyTown) {
    Town town = townOf("# nothing here yet\n");
    EXPECT_TRUE(town.objects.empty());
    // With no number in use the next one is the first there is, 1.
    EXPECT_EQ(town.nextNumber, 1);
}

// Every kind can be made with all its settings at their defaults, and each
// is known by name.
TEST(TownFile, EveryKindCanBeMadeFromItsNameAlone) {
    // Taken by reference, because the checks below compare addresses: an object points at its
    // entry in allKinds(), and findKind returns that same entry. A copy of the kind here would
    // make both comparisons fail.
    for (const Kind& kind : allKinds()) {
        Town town = townOf(std::string("[[object]]\nkind = \"") + kind.name + "\"\nat = [0, 0, 0]\n");
        ASSERT_EQ(town.objects.size(), 1u) << kind.name;
        EXPECT_EQ(town.objects[0]->kind, &kind);
        EXPECT_EQ(findKind(kind.name), &kind);
    }
}

// Every copy counts all it draws towards the budget: a town at the object
// cap of one kind draws 2000 times what one of them draws. 2000 bunkers,
// 2000 saucers on hoops and 2000 driving cars are within it.
TEST(TownFile, TheBudgetCountsEveryCopy) {
    // Behaviours and tracks are set where they add to what a kind draws, and the saucers take the
    // hoops. The bush is not in this list: at more than 8600 vertices each, 2000 of them do not
    // fit in the budget.
    for (const char* object : {"kind = \"bunker\"\nsweep = true\n", "kind = \"saucer\"\ntrack = \"hoops\"\n",
                               "kind = \"car\"\ndrive = true\n", "kind = \"house-lot\"\n"}) {
        // "at" ends the table, so the repeat added below becomes one more key of the same object.
        const std::string one = std::string("[[object]]\n") + object + "at = [-5000, 0, -5000]\n";
        const Town single = townOf(one);
        const Town full = townOf(one + fullRepeat);
        // A house lot has three children and still counts as one object, so it gives 2000 here
        // like the others.
        ASSERT_EQ(full.objects.size(), 2000u) << object;
        // A count of 0 would satisfy the product below without showing anything.
        EXPECT_GT(single.verticesPerFrame, 0) << object;
        EXPECT_EQ(full.verticesPerFrame, 2000 * single.verticesPerFrame) << object;
        // With 2000 copies and a budget of 6000000, one object may draw 3000 vertices at most.
        EXPECT_LE(full.verticesPerFrame, townMostVerticesPerFrame) << object;
    }
}

// The shipped file and the example towns read without a message, the city
// with its several hundred objects, the metropolis at the object cap.
TEST(TownFile, ShippedTownsReadCleanly) {
    for (const char* name : {"town.toml", "towns/village.toml", "towns/city.toml", "towns/metropolis.toml"}) {
        // The macro must be a string literal, since it is joined to "/data/" when the test is
        // compiled.
        const std::string path = std::string(PLEXTON_SOURCE_DIR "/data/") + name;
        // A town and a problem string for each file, so that nothing from one can hide a failure
        // in the next.
        Town town;
        std::string problems;
        EXPECT_TRUE(readTownFile(path, town, problems)) << problems;
        EXPECT_FALSE(town.objects.empty()) << name;
        if (std::string(name) == "towns/city.toml") {
            // A lower bound, which leaves room to edit the city; the metropolis must match its
            // count exactly, as it is there to stand at the cap.
            EXPECT_GE(town.objects.size(), 300u);
        }
        if (std::string(name) == "towns/metropolis.toml") {
            EXPECT_EQ(town.objects.size(), 2000u);
        }
    }
}

// Keys, table headers, lists and inline tables nest at most townMostNesting
// deep (a key of an object is at 3, the town's deepest settings at 5). The
// parser recurses through every level, so a file past the limit is refused
// before it is parsed, placed where the first level past it opens; a file
// at the limit is read on, to its next problem.
TEST(TownFile, NestingPastTheLimitIsRefusedWhereItStarts) {
    // Each part has a dot inside its quotes, so a count of dots would find twice as many levels as
    // there are. 98 parts of five characters with 97 separators of three make 781 characters; one
    // more separator puts part 99 at column 785, as expected below.
    std::string quotedParts = "\"x.y\"";
    for (int part = 1; part < 98; ++part) quotedParts += " . \"x.y\"";
    // 200 lists side by side: a count that did not go down again at each "]" would pass the limit,
    // where the right answer is that there are too many points.
    std::string manyPoints;
    for (int point = 0; point < 200; ++point) manyPoints += std::string(point ? ", " : "") + "[0, 0, 0]";
    // The limit is 100 levels. An object's key starts at 3, so it may have 98 parts, and part 99
    // is refused at column 197. In a header, part n is at column 2n, so part 101 is at 202. Double
    // brackets add a level for the list, so part 100 is already too deep, at column 201. Parts
    // under a header count on from it: 50 + 51 = 101.
    const struct {
        const char* what;
        // Values go deeper by one for each list or inline table. "at" is at 3, so 97 lists reach
        // 100 and the 98th bracket, at column 5 + 98 = 103, is refused. In the row of inline
        // tables each piece has five characters, so the 98th key is at 7 + 97 * 5 + 2 = 494.
        std::string text;
        std::string first;
    } rows[] = {
        {"a dotted key at the limit", bush + dotted(98) + " = 1\n",
         "town.toml:4:1: unknown key \"a\" in a bush (did you mean \"at\"?)"},
        {"a dotted key past it", bush + dotted(99) + " = 1\n", "town.toml:4:197: nested too deeply"},
        {"a table header at the limit", "[" + dotted(100) + "]\n", "town.toml:1:2: unknown key \"a\" in the town (known: object, pictures)"},
        {"a table header past it", "[" + dotted(101) + "]\n", "town.toml:1:202: nested too deeply"},
        {"a header of an array of tables past it", "[[" + dotted(100) + "]]\n", "town.toml:1:201: nested too deeply"},
        {"keys under a header count on from it", "[" + dotted(50) + "]\n" + dotted(51) + " = 1\n",
         "town.toml:2:101: nested too deeply"},
        {"a dotted key in an inline table", bush + "ride = { " + dotted(98) + " = 1 }\n",
         "town.toml:4:204: nested too deeply"},
        {"a dotted key in a table in a list", bush + "x = [{ " + dotted(97) + " = 1 }]\n",
         "town.toml:4:200: nested too deeply"},
        {"lists in lists at the limit", car + "at = " + std::string(97, '[') + "0" + std::string(97, ']') + "\n",
         "town.toml:3:6: \"at\" must be three numbers [x, y, z], not a list of 1"},
        {"lists in lists past it", car + "at = " + std::string(98, '[') + "0" + std::string(98, ']') + "\n",
         "town.toml:3:103: nested too deeply"},
        {"inline tables in inline tables", bush + "ride = " + repeated("{a = ", 98) + "1" + std::string(98, '}') + "\n",
         "town.toml:4:494: nested too deeply"},
        {"parts in quotes are one level each, whatever they hold", bush + quotedParts + " = 1\n",
         "town.toml:4:1: unknown key \"x.y\" in a bush" + bushKeys},
        {"one part more", bush + quotedParts + " . \"x.y\" = 1\n", "town.toml:4:785: nested too deeply"},
        {"lists side by side are no deeper than one",
         "[[object]]\nkind = \"saucer\"\nat = [0, 0, 0]\npoints = [" + manyPoints + "]\n",
         "town.toml:4:10: \"points\" must list from 3 to 64 of them, not 200"},
        {"brackets, braces and dots in strings and comments are not levels",
         bush + "# " + std::string(300, '[') + "\ncolour = \"" + std::string(300, '{') + "\"\ny = '" +
             std::string(300, '.') + "'\nz = \"\"\"\n" + std::string(300, '[') + "\n\"\"\"\n",
         "town.toml:5:1: unknown key \"colour\" in a bush" + bushKeys},
        {"a string that ends in quotes inside its closing three",
         bush + "y = [\"\"\"a\"\"\"\", '''b''''', 1]\n" + dotted(99) + " = 1\n", "town.toml:5:197: nested too deeply"},
    };
    for (const auto& row : rows) EXPECT_EQ(firstLine(problemsOf(row.text)), row.first) << row.what;
}

// A value is quoted as it stands in the file: its own digits, so a number
// just past a bound never reads as the bound; its own letters and quotes;
// control characters escaped, so a problem stays one line.
TEST(TownFile, MessagesQuoteWhatWasWritten) {
    // Several values miss their bound by very little: 0x186A1 is 100001 against a limit of 100000,
    // and +10_001 is one more than 10000. The message must show the writing and not the value. The
    // kind with an escape holds a backslash and "u00FC" in the file, and comes back in that form,
    // yet the suggestion "bush" is still found.
    const struct {
        const char* what;
        std::string text;
        std::string first;
    } rows[] = {
        {"digits just past a bound", "[[object]]\nkind = \"car\"\nat = [20000.0001, 0, 0]\n",
         "town.toml:3:7: \"at\": each number must be from -20000 to 20000, not 20000.0001"},
        {"digits just under a bound", "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nturn = -360.0000001\n",
         "town.toml:4:8: \"turn\" must be from -360 to 360, not -360.0000001"},
        {"a whole number in hexadecimal", "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nnumber = 0x186A1\n",
         "town.toml:4:10: \"number\" must be from 1 to 100000, not 0x186A1"},
        {"a number with an exponent", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\nwidth = 1e5\n",
         "town.toml:4:9: \"width\" must be from 0 to 10000, not 1e5"},
        {"a sign and underscores", "[[object]]\nkind = \"fountain\"\nat = [0, 0, 0]\nparticles = +10_001\n",
         "town.toml:4:13: \"particles\" must be from 0 to 10000, not +10_001"},
        {"an infinity with its sign", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\nheight = -inf\n",
         "town.toml:4:10: \"height\" must be a finite number, not -inf"},
        {"a kind with a letter past ASCII", "[[object]]\nkind = \"b\xC3\xBCsh\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"b\xC3\xBCsh\" (did you mean \"bush\"?)"},
        {"a kind with an escape", "[[object]]\nkind = \"b\\u00FCsh\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"b\\u00FCsh\" (did you mean \"bush\"?)"},
        {"a key of letters past ASCII", bush + "\"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\" = 1\n",
         "town.toml:4:1: unknown key \"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\" in a bush" + bushKeys},
        {"a key in single quotes", bush + "'wi dth' = 1\n", "town.toml:4:1: unknown key 'wi dth' in a bush" + bushKeys},
        {"a choice with a letter past ASCII", "[[object]]\nkind = \"store\"\nat = [0, 0, 0]\nshop = \"pet-sh\xC3\xB6p\"\n",
         "town.toml:4:8: \"shop\" must be one of \"pharmacy\", \"pet-shop\", not \"pet-sh\xC3\xB6p\" (did you mean \"pet-shop\"?)"},
        {"a picture named in letters past ASCII",
         "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\npicture = \"\xD0\xB0\xD0\xB1.png\"\n",
         "town.toml:4:11: \"picture\" must be a bare file name of at most 100 letters, digits, spaces, '.', '_', "
         "'+' and '-', not \"\xD0\xB0\xD0\xB1.png\""},
        {"a string over two lines", "[[object]]\nkind = \"\"\"bu\nsh\"\"\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"\"\"bu\\nsh\"\"\" (did you mean \"bush\"?)"},
        {"a tab in a string", "[[object]]\nkind = 'bu\tsh'\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind 'bu\\tsh' (did you mean \"bush\"?)"},
    };
    for (const auto& row : rows) EXPECT_EQ(firstLine(problemsOf(row.text)), row.first) << row.what;
}

// However long a value, a key or the parser's quote of a key, a message
// quotes at most 80 of its characters, then "…" (a string keeps its
// closing quotes), and every line stays short.
TEST(TownFile, LongValuesAreQuotedShort) {
    const std::string kinds = " (known: " + allKindNames() + ")";
    // An opening quote counts towards the 80 characters: after one quote 79 letters follow, after
    // three 77, and a bare key shows the full 80. The ellipsis and the closing quotes come on top.
    const struct {
        const char* what;
        // The limit counts characters as written, before escaping, so 79 tabs are shown as 158
        // characters. The longest text has 500,000 letters of two bytes, 1,000,000 bytes in all,
        // which stays under the size limit of 1048576; a longer one would be refused for its size
        // and test nothing here.
        std::string text;
        std::string first;
    } rows[] = {
        {"a kind of 500,000 letters", "[[object]]\nkind = \"" + std::string(500000, 'a') + "\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"" + std::string(79, 'a') + ellipsis + "\"" + kinds},
        {"a key of 500,000 letters", bush + std::string(500000, 'k') + " = 1\n",
         "town.toml:4:1: unknown key \"" + std::string(80, 'k') + ellipsis + "\" in a bush" + bushKeys},
        {"a choice of 500,000 letters past ASCII",
         "[[object]]\nkind = \"store\"\nat = [0, 0, 0]\nshop = \"" + repeated("\xC3\xB6", 500000) + "\"\n",
         "town.toml:4:8: \"shop\" must be one of \"pharmacy\", \"pet-shop\", not \"" + repeated("\xC3\xB6", 79) + ellipsis +
             "\" (known: pharmacy, pet-shop)"},
        {"a string of three quotes", "[[object]]\nkind = '''" + std::string(500000, 'p') + "'''\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind '''" + std::string(77, 'p') + ellipsis + "'''" + kinds},
        {"control characters, escaped", "[[object]]\nkind = \"" + std::string(500000, '\t') + "\"\nat = [0, 0, 0]\n",
         "town.toml:2:8: unknown kind \"" + repeated("\\t", 79) + ellipsis + "\"" + kinds},
        {"a key the parser quotes", "[" + std::string(300, 'k') + "]\n[" + std::string(300, 'k') + "]\n",
         "town.toml:2:1: not TOML: Error while parsing table header: cannot redefine existing table '" +
             std::string(80, 'k') + ellipsis + "'"},
        {"a key longer than the parser's own words", "[" + std::string(600, 'k') + "]\n[" + std::string(600, 'k') + "]\n",
         "town.toml:2:1: not TOML: Error while parsing table header: cannot redefine existing table '" +
             std::string(80, 'k') + ellipsis + "'"},
    };
    for (const auto& row : rows) EXPECT_EQ(firstLine(problemsOf(row.text)), row.first) << row.what;

    // Twenty lines and the count, however many long values.
    const std::string problems = problemsOf(repeated("[[object]]\nkind = \"" + std::string(20000, 'a') + "\"\n", 50));
    // The text has 50 objects of 20021 bytes, 1001050 in all and so still within the size limit,
    // and far more problems than are listed.
    size_t lines = 0;
    for (size_t start = 0; start < problems.size(); ++lines) {
        // Relies on each line, the last included, ending in a line break; the next line starts
        // just behind it.
        const size_t end = problems.find('\n', start);
        // Measured in bytes and not in characters, with room for the place, the quoted value and
        // the list of known kinds.
        EXPECT_LT(end - start, 400u) << problems.substr(start, 400);
        start = end + 1;
    }
    // The one line more is the count that closes a list cut short.
    EXPECT_EQ(lines, static_cast<size_t>(townProblemsListed) + 1);
}

// Reads the text on a thread with a 1 MiB stack, as a reader away from the
// window's thread may have; the first line of the problems.
std::string firstProblemOnASmallStack(const std::string& text) {
    // A thread's function gets a single pointer, so this carries the text in and the problems out.
    // It lives on the caller's stack, and this function must not return before the thread has
    // ended.
    struct Reading {
        const std::string* text;
        std::string problems;
    } reading{&text, ""};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The size counts only for threads created with these attributes, so it has to be set before
    // pthread_create.
    pthread_attr_setstacksize(&attributes, 1024 * 1024);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
            // The lambda captures nothing, as it must to become a plain function pointer; this
            // name hides the outer reading and leads to the same object.
            auto* reading = static_cast<Reading*>(data);
            // Lives on the small stack, so the town is both built and taken down there.
            Town town;
            readTownText(*reading->text, "town.toml", town, reading->problems);
            return nullptr;
        },
        &reading);
    // The attributes are no longer needed once the thread is created, and destroying them does not
    // affect it.
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(made, 0);
    // thread has a value only if it was created. The join also makes the thread's writing of
    // problems visible here before it is read.
    if (made == 0) pthread_join(thread, nullptr);
    return firstLine(reading.problems);
}

// The deepest files the limit lets through, in every way of nesting, are
// read on a small stack; the 1 MiB files that overflowed any stack are
// refused on it, at the first part past the limit.
TEST(TownFile, TheDeepestFilesReadOnASmallStack) {
    // A header of an array of tables named again one part longer, each
    // adding the array's level: twice as deep in the tree as counted.
    std::string headers;
    // The last header has 99 parts, and with the level of its list it stands exactly at 100.
    for (int parts = 1; parts <= 99; ++parts) headers += "[[" + dotted(parts) + "]]\n";
    // Mixes the ways of nesting within the limit: 40 parts in the header, 20 in the key, ten
    // inline tables with two parts each and nine lists make 40 + 20 + 20 + 9 = 89 levels.
    const std::string mixed = "[" + dotted(40) + "]\n" + dotted(20) + " = " + repeated("{a.a = ", 10) + "[[[[[[[[[1" +
                              std::string(9, ']') + std::string(10, '}') + "\n";
    // An ordinary problem as the answer shows that the file passed the depth check and was parsed
    // to its end on this stack.
    EXPECT_EQ(firstProblemOnASmallStack(headers), "town.toml:1:3: unknown key \"a\" in the town (known: object, pictures)");
    EXPECT_EQ(firstProblemOnASmallStack(mixed), "town.toml:1:2: unknown key \"a\" in the town (known: object, pictures)");
    // "ride" is at 3, so 97 tables reach 100. The first "a" inside is reported, at column 9, and
    // not the deepest one.
    EXPECT_EQ(firstProblemOnASmallStack(bush + "ride = " + repeated("{a = ", 97) + "1" + std::string(97, '}') + "\n"),
              "town.toml:4:9: unknown key \"a\" in a bush's ride (known: height)");
    EXPECT_EQ(firstProblemOnASmallStack(car + "at = " + std::string(97, '[') + "0" + std::string(97, ']') + "\n"),
              "town.toml:3:6: \"at\" must be three numbers [x, y, z], not a list of 1");

    // Each about 1 MiB, under the size cap: 520,000 levels.
    EXPECT_EQ(firstProblemOnASmallStack(bush + dotted(520000) + " = 1\n"), "town.toml:4:197: nested too deeply");
    // The header has 1039999 characters between its brackets, under the size limit, so it is the
    // depth that is refused. The column is the same 202 as for 101 parts, since what follows the
    // first part too deep does not change the answer.
    EXPECT_EQ(firstProblemOnASmallStack("[" + dotted(520000) + "]\n"), "town.toml:1:202: nested too deeply");
    EXPECT_EQ(firstProblemOnASmallStack("[[" + dotted(520000) + "]]\n"), "town.toml:1:201: nested too deeply");
    EXPECT_EQ(firstProblemOnASmallStack(bush + "ride = { " + dotted(520000) + " = 1 }\n"),
              "town.toml:4:204: nested too deeply");
}

} // namespace
