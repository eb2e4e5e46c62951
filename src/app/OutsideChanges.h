// Build mode and the town file changing outside the window: what a new read
// of the file does, and what Ctrl+S does about a file that changed since it
// was last read or saved, so that no edit and no change made elsewhere is
// lost or overwritten without a question.
#pragma once

#include <string>
#include <vector>

enum class FileRead {
    show,    // nothing is unsaved: the file's town takes the shown one's place
    ownSave, // the text the window last read or saved: nothing new
    hold,    // edits are unsaved (or a move is under way): they stay, and the view says the file changed
};
FileRead whatToDoWithRead(const std::string& readText, const std::string& savedText, bool unsaved, bool moving);

// The window's own saves the watcher has not read back yet, oldest first.
// Saves in quick succession can be read back late: the file then already
// holds a later save, and the read of an earlier one is no news either,
// though it is no longer the text last saved. Reads come in the file's
// order, so a read of one save means those before it are past.
class SavesNotReadBack {
public:
    void saved(const std::string& text);
    // True when the read is one of them, which it and those before it leave.
    bool readBack(const std::string& text);
    // A read shown that was none of them: the file has moved on past them all.
    void clear() { texts.clear(); }

private:
    std::vector<std::string> texts;
};

enum class SaveStep {
    nothing, // no edit is unsaved: nothing is written
    write,   // the file is as last read or saved (or gone): the edits go over it
    ask,     // it changed since: the person says whether to write over it
};
// From the file as it is now (fileRead false when it could not be read).
SaveStep whatSaveDoes(bool unsaved, bool fileRead, const std::string& fileText, const std::string& savedText);
