/*
 * Decides by comparing whole texts what a read or a save of the town file does.
 */
#include "app/OutsideChanges.h"

#include <cstddef>

FileRead whatToDoWithRead(const std::string& readText, const std::string& savedText, bool unsaved, bool moving) {
    // Comes first, so the window's own save is not held as a foreign change while newer edits are
    // unsaved.
    if (readText == savedText) return FileRead::ownSave;
    if (unsaved || moving) return FileRead::hold;
    return FileRead::show;
}

SaveStep whatSaveDoes(bool unsaved, bool fileRead, const std::string& fileText, const std::string& savedText) {
    if (!unsaved) return SaveStep::nothing;
    if (!fileRead || fileText == savedText) return SaveStep::write;
    return SaveStep::ask;
}

void SavesNotReadBack::saved(const std::string& text) {
    // A few are ever under way; past that the oldest cannot still be coming.
    const size_t most = 16;
    if (texts.size() == most) texts.erase(texts.begin());
    texts.push_back(text);
}

bool SavesNotReadBack::readBack(const std::string& text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) {
            // With saves A, B, C waiting, reading B drops A and B and leaves C.
            texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return true;
        }
    return false;
}
