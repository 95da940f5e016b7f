#pragma once
// The app's GPX file panels: Qt's modal file dialogs.
#include "app/core/appmodel/platform_services.h"

namespace quillo {

class QtFilePanels final : public FilePanels {
public:
    std::optional<QString> chooseSaveLocation(const QString& title, const QString& suggestedFileName) override;
    std::optional<QString> chooseOpenLocation(const QString& title) override;

    // The types both panels offer: GPX files first, then any XML file.
    static QString nameFilters();
};

} // namespace quillo
