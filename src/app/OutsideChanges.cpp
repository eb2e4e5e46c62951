#include "app/OutsideChanges.h"

FileRead whatToDoWithRead(const std::string& readText, const std::string& savedText, bool unsaved, bool moving) {
    if (readText == savedText) return FileRead::ownSave;
    if (unsaved || moving) return FileRead::hold;
    return FileRead::show;
}

SaveStep whatSaveDoes(bool unsaved, bool fileRead, const std::string& fileText, const std::string& savedText) {
    if (!unsaved) return SaveStep::nothing;
    if (!fileRead || fileText == savedText) return SaveStep::write;
    return SaveStep::ask;
}
