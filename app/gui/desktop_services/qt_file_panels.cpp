/*
 * Shows Qt's modal file dialogs for saving and opening GPX tracks. Both panels offer the same name
 * filters and start in the user's Documents folder. A shared helper runs the dialog and turns a
 * cancel or an empty choice into no path.
 */
#include "app/gui/desktop_services/qt_file_panels.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace quillo {

namespace {

std::optional<QString> chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no name selected also gives no path, so callers never get an empty
    // string.
    if (files.isEmpty() || files.first().isEmpty()) {
        return std::nullopt;
    }
    return files.first();
}

void offerGpxTypes(QFileDialog& dialog)
{
    dialog.setNameFilter(QtFilePanels::nameFilters());
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

} // namespace

QString QtFilePanels::nameFilters()
{
    return QStringLiteral("GPX files (*.gpx);;XML files (*.xml)");
}

std::optional<QString> QtFilePanels::chooseSaveLocation(const QString& title, const QString& suggestedFileName)
{
    QFileDialog dialog(nullptr, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    offerGpxTypes(dialog);
    // A name typed without an extension, such as "morning", is saved as "morning.gpx".
    dialog.setDefaultSuffix(QStringLiteral("gpx"));
    dialog.selectFile(suggestedFileName);
    return chosenFile(dialog);
}

std::optional<QString> QtFilePanels::chooseOpenLocation(const QString& title)
{
    QFileDialog dialog(nullptr, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    offerGpxTypes(dialog);
    return chosenFile(dialog);
}

} // namespace quillo
