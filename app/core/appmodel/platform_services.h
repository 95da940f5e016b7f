#pragma once
// The desktop services the model asks for: modal file panels and the pasteboard. The app supplies Qt's
// dialogs and clipboard; tests supply fakes.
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

} // namespace quillo
