// Reading the town as a document: places in the person's bytes, numbers as
// the town file's reader gives them, values written the file's way, and
// the edits that are refused with a reason instead of a broken file.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "document/EditCommands.h"
#include "document/TownDocument.h"
#include "document/ValueText.h"
#include "objects/Kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Tests the layer beneath the history: a text is read into a TownDocument, an edit function takes
// that document and returns an Edit, and the Edit holds either the new text or a refusal. Where a
// result has to survive the trip, the new text is read into a second document and looked at there.
// The numbering is held against the town file's own reader, since both must give an object the
// same number. The small helpers for places, numbers and turns are tested directly, and the tests
// share no state.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Hands the document back by value, so a test can pass it straight to an edit function. Such a
// document is gone when the statement ends, which means an Edit has to own its text and refusal
// and must not point into the document.
TownDocument documentOf(const std::string& text) {
    TownDocument document;
    std::string problem;
    EXPECT_TRUE(document.read(text, problem)) << problem;
    return document;
}

// Lines and columns count from 1 and columns count characters, while offsets count bytes from 0.
// In the second row column 3 comes after a character of two bytes and one of three, so it is byte
// 5. A byte order mark adds three bytes and no column: column 2 of "[a]" is byte 4. Places past
// the end are pulled back, and a line's end lies after its line break, hence 3 for the first line
// of "ab\ncd".
TEST(TownDocument, ReaderPlacesBecomeBytesOfThePersonsText) {
    const struct {
        const char* what;
        std::string text;
        unsigned line, column;
        size_t offset;
    } rows[] = {
        {"ASCII", "ab\ncd", 2, 2, 4},
        {"two- and three-byte characters count once", "\xC3\xA9\xE2\x98\x95x = 1", 1, 3, 5},
        {"a four-byte character", "\xF0\x9F\x8F\xA0 = 1", 1, 2, 4},
        {"the byte order mark is not a column", "\xEF\xBB\xBF[a]", 1, 2, 4},
        {"only the first line has the mark", "\xEF\xBB\xBF#\nxy", 2, 2, 6},
        {"a CRLF line", "a\r\nbc\r\n", 2, 2, 4},
        {"past the line's end: the line's end", "ab\ncd", 1, 9, 3},
        {"past the last line: the text's end", "ab", 5, 1, 2},
    };
    for (const auto& row : rows) {
        const TextPlaces places(row.text);
        EXPECT_EQ(places.offsetOf(row.text, row.line, row.column), row.offset) << row.what;
    }
    // The mark is dropped and a character of several bytes becomes one "?", so that a byte in the
    // result is a column. The "a" is a literal of its own because it is a hex digit and would
    // otherwise be taken into the escape before it.
    EXPECT_EQ(asciiStandIn("\xEF\xBB\xBF\xC3\xA9\xE2\x98\x95" "a"), "??a");
}

// The style decides only whether a whole value gets ".0"; 12.5 and -4.5 come out as they are.
// Digits are the fewest that name the same single-precision number, so a third is 0.33333334 and
// the float sum of 0.1 and 0.2 is 0.3 without its long tail as a double. A negative zero loses its
// sign in both styles.
TEST(TownDocument, NumbersAreWrittenTheWayTheValueTheyReplaceWas) {
    const struct {
        double value;
        NumberStyle style;
        const char* text;
    } rows[] = {
        {5, NumberStyle::whole, "5"},
        {5, NumberStyle::decimal, "5.0"},
        {-30, NumberStyle::whole, "-30"},
        {12.5, NumberStyle::whole, "12.5"},
        {-4.5, NumberStyle::decimal, "-4.5"},
        {0.1, NumberStyle::whole, "0.1"},
        // As a single-precision sum leaves it: the objects hold no more.
        {static_cast<double>(0.1f + 0.2f), NumberStyle::decimal, "0.3"},
        {1.0 / 3.0, NumberStyle::whole, "0.33333334"},
        {-0.0, NumberStyle::whole, "0"},
        {-0.0, NumberStyle::decimal, "0.0"},
        {0.0000001, NumberStyle::whole, "1e-07"},
        {20000, NumberStyle::decimal, "20000.0"},
    };
    for (const auto& row : rows) EXPECT_EQ(numberText(row.value, row.style), row.text) << row.value;
}

// The document numbers every table's objects as the reader names them, on
// the towns that come with the program.
TEST(TownDocument, NumbersMatchTheNamesTheReaderGives) {
    for (const char* town : {"data/town.toml", "data/towns/city.toml", "data/towns/village.toml"}) {
        SCOPED_TRACE(town);
        const std::string text = fileText(std::string(PLEXTON_SOURCE_DIR) + "/" + town);
        const TownDocument document = documentOf(text);
        Town read;
        std::string problems;
        ASSERT_TRUE(readTownText(text, town, read, problems)) << problems;
        // Walks the reader's objects side by side with the document's tables and their copies, so
        // the order has to agree as well as the numbers.
        size_t object = 0;
        int highest = 0;
        for (const ObjectTable& table : document.tables()) {
            ASSERT_EQ(table.copyNumbers.size(), static_cast<size_t>(table.copies()));
            for (const int number : table.copyNumbers) {
                // Stops the test before a document with too many copies would index past the
                // reader's objects.
                ASSERT_LT(object, read.objects.size());
                EXPECT_EQ(read.objects[object]->name, "NoName-" + std::to_string(number));
                EXPECT_EQ(read.objects[object]->kind->name, table.kind);
                ++object;
                // A copy can take several numbers in a row: a house lot numbered 10 uses 10 to 13,
                // so its last is 10 + 4 - 1. The next free number must lie above these too, not
                // just above the first ones.
                highest = std::max(highest, number + table.numbersEach - 1);
            }
        }
        EXPECT_EQ(object, read.objects.size());
        EXPECT_EQ(document.nextFreeNumber(), highest + 1);
        EXPECT_EQ(document.nextFreeNumber(), read.nextNumber);
    }
    EXPECT_EQ(numbersOfKind("house-lot"), 4);
    EXPECT_EQ(numbersOfKind("car"), 1);
}

// Names go into the file as TOML strings and read back as they were given.
TEST(TownDocument, NamesAreQuotedSoTheyReadBackAsGiven) {
    const std::string town = "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0] # parked\n";
    for (const std::string name : {"Main street car", "the \"fast\" one", "back\\slash", "tab\there",
                                   "two\nlines", "bell\x07", "Caf\xC3\xA9 \xE2\x98\x95"}) {
        const Edit named = renameTable(documentOf(town), 1, name);
        ASSERT_TRUE(named.made()) << named.refusal;
        // Compares the name as decoded by a fresh read, so the test does not care which escapes
        // were chosen, only that they give back the same bytes.
        EXPECT_EQ(documentOf(named.text).table(1)->nameText, name);
        // Set again over a name that holds characters of several bytes.
        const Edit renamed = renameTable(documentOf(named.text), 1, "Caf\xC3\xA9 2");
        ASSERT_TRUE(renamed.made()) << renamed.refusal;
        // The result is the same whatever the earlier name was, so a byte left over from a longer
        // or escaped one would show. The new key follows the table's last key on a line of its
        // own, and the comment after "at" stays where it was.
        EXPECT_EQ(renamed.text, "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0] # parked\nname = \"Caf\xC3\xA9 2\"\n");
    }
}

// Text that looks like a comment or a header inside a value stays with it.
TEST(TownDocument, LinesInsideValuesAreNeitherCommentsNorBlank) {
    const std::string text = "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\nname = \"\"\"\n\n"
                             "# not a comment\"\"\"\n[[object]]\nkind = \"bush\"\nnumber = 2\nat = [1, 0, 0]\n";
    const TownDocument document = documentOf(text);
    ASSERT_EQ(document.tables().size(), 2u);
    // Had that line been taken for the bush's comment, deleting the bush would take the name's
    // closing quotes with it and leave a file that no longer parses.
    EXPECT_EQ(document.tables()[1].commentsAbove.size(), 0u);
    const Edit removed = deleteTables(document, {2});
    ASSERT_TRUE(removed.made()) << removed.refusal;
    EXPECT_EQ(removed.text, "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\nname = \"\"\"\n\n"
                            "# not a comment\"\"\"\n");
    const Edit copied = duplicateTables(document, {2});
    ASSERT_TRUE(copied.made()) << copied.refusal;
    EXPECT_EQ(documentOf(copied.text).tables().size(), 3u);
}

TEST(TownDocument, EditsThatWouldBreakTheFileOrTheTownAreRefusedWithTheReason) {
    // The bush's copies stand at x = 0, 9996 and 19992, so the last one meets the bound first.
    // Moving by 21 puts it at 20013, and a duplicate, set 10 further along x, at 20002; both are
    // refused though the first copy is nowhere near 20000.
    const std::string plain = "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\nname = \"Red\"\n\n"
                              "[[object]]\nkind = \"bush\"\nnumber = 2\nat = [0, 0, 0]\n"
                              "repeat = { count = 3, step = [9996, 0, 0] }\n";
    const struct {
        const char* what;
        std::string text;
        std::function<Edit(const TownDocument&)> edit;
        // The bare reason, without the "cannot move: " that the history puts before it.
        std::string refusal;
    } rows[] = {
        {"an object written inline", "object = [{ kind = \"car\", at = [0, 5, 0] }]\n",
         [](const TownDocument& d) { return moveTables(d, {1}, {1, 0, 0}); },
         "the car at line 1 cannot be edited here: it is written inline, within braces; edit it in the file"},
        {"no such object", plain, [](const TownDocument& d) { return turnTables(d, {7}, 90); },
         "no object is numbered 7"},
        {"nothing chosen", plain, [](const TownDocument& d) { return deleteTables(d, {}); }, "no object is chosen"},
        {"a copy past the bound", plain, [](const TownDocument& d) { return moveTables(d, {2}, {21, 0, 0}); },
         "the bush at line 7 would stand beyond 20000 from the origin"},
        {"a duplicate past the bound", plain, [](const TownDocument& d) { return duplicateTables(d, {1, 2}); },
         "a copy of the bush at line 7 would stand beyond 20000 from the origin"},
        {"an add past the bound", plain, [](const TownDocument& d) { return addObject(d, "car", {0, 0, -20001}); },
         "it would stand beyond 20000 from the origin"},
        {"no \"at\"", "[[object]]\nkind = \"car\"\n", [](const TownDocument& d) { return moveTables(d, {1}, {1, 0, 0}); },
         "the car at line 1 has no \"at\" of three numbers"},
        {"a turn that is no number", "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nturn = \"left\"\n",
         [](const TownDocument& d) { return turnTables(d, {1}, 90); },
         "the car at line 1 cannot be edited here: its \"turn\" is not written as a town file takes it"},
        {"an unknown kind", plain, [](const TownDocument& d) { return addObject(d, "hous", {0, 0, 0}); },
         "there is no kind \"hous\""},
        {"a name in use", plain + "\n[[object]]\nkind = \"car\"\nnumber = 9\nat = [0, 5, 9]\n",
         [](const TownDocument& d) { return renameTable(d, 9, "Red"); },
         "the car at line 1 is named \"Red\" already"},
        {"a name for copies", plain, [](const TownDocument& d) { return renameTable(d, 2, "Hedge"); },
         "the bush at line 7 makes 3 copies, which cannot share one name"},
        {"an empty name", plain, [](const TownDocument& d) { return renameTable(d, 1, ""); },
         "a name needs at least one character"},
        {"a name that is not UTF-8", plain, [](const TownDocument& d) { return renameTable(d, 1, "\xC3("); },
         "a name must be UTF-8 text"},
        // The lot holds 2, so the copies of the bushes took 1, 3 and 4; without
        // the lot they would take 1, 2 and 3, which one number cannot say.
        {"numbers that cannot be kept",
         "[[object]]\nkind = \"car\"\nnumber = 2\nat = [0, 5, 0]\n\n[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n"
         "repeat = { count = 3, step = [5, 0, 0] }\n",
         [](const TownDocument& d) { return deleteTables(d, {2}); },
         "removing it would renumber the bush at line 6, which cannot be given a number of its own here; give it "
         "one in the file first"},
        {"every number in use", "[[object]]\nkind = \"car\"\nnumber = 100000\nat = [0, 5, 0]\n",
         [](const TownDocument& d) { return duplicateTables(d, {100000}); },
         "every number up to 100000 is in use"},
    };
    // An edit is refused as a whole: duplicating 1 and 2 fails because of the bush alone, and the
    // car gets no copy either. A refusal comes with an empty text, never with one partly edited.
    for (const auto& row : rows) {
        const Edit edit = row.edit(documentOf(row.text));
        EXPECT_FALSE(edit.made()) << row.what;
        EXPECT_EQ(edit.refusal, row.refusal) << row.what;
        EXPECT_EQ(edit.text, "") << row.what;
    }
}

// Whole turns are taken off and the sign is kept, so 375 gives 15, -375 gives -15 rather than 345,
// and 725 gives 5.
TEST(TownDocument, TurnsWrapWithinAWholeTurnEitherWay) {
    const struct {
        double degrees, wrapped;
    } rows[] = {{90, 90}, {360, 0}, {375, 15}, {-375, -15}, {-360, 0}, {725, 5}, {-0.0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(wrappedTurn(row.degrees), row.wrapped) << row.degrees;
        // Needed beside the comparison above, which takes -0.0 and 0 as equal: a turn of -360 must
        // not come out as a negative zero.
        EXPECT_FALSE(std::signbit(wrappedTurn(row.degrees)) && row.wrapped == 0) << row.degrees;
    }
}

// Both problems start with line and column. In the first text 2:12 is the line break after the 11
// characters of the second line, where the string is still open; in the second, 1:10 is the value
// 5 itself.
TEST(TownDocument, TextThatIsNoListOfTablesIsNotADocument) {
    const struct {
        std::string text, problem;
    } rows[] = {
        {"[[object]]\nkind = \"car\nat = [0, 0, 0]\n",
         "2:12: not TOML: Error while parsing string: unescaped control characters other than TAB (U+0009) are "
         "explicitly prohibited"},
        {"object = 5\n", "1:10: \"object\" must be a list of tables, each written [[object]]"},
    };
    for (const auto& row : rows) {
        TownDocument document;
        std::string problem;
        EXPECT_FALSE(document.read(row.text, problem));
        EXPECT_EQ(problem, row.problem);
    }
}

} // namespace
