#pragma once
// The desktop services the model asks for: modal file panels, the pasteboard and the file manager. The app supplies
// Qt's dialogs, clipboard and desktop services; tests supply fakes.
#include <QString>
#include <optional>

namespace quillo {

class FilePanels {
public:
    virtual ~FilePanels() = default;
    // A modal save panel for GPX files; none when the user cancels.
    virtual std::optional<QString> chooseSaveLocation(const QString& title, const QString& suggestedFileName) = 0;
    // A modal open panel for one GPX file (no folders); none when the user cancels.
    virtual std::optional<QString> chooseOpenLocation(const QString& title) = 0;
};

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Clears the general pasteboard and puts the text on it as plain text.
    virtual void setText(const QString& text) = 0;
};

class FileLocations {
public:
    virtual ~FileLocations() = default;
    // Opens the folder that holds the file in the desktop's file manager; false when nothing opened it.
    virtual bool showFolderOf(const QString& filePath) = 0;
};

} // namespace quillo
