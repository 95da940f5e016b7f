#pragma once
// One inspector column as the window builds it, alone on screen and tall enough for every card, with its
// attention banner and screenshots in both appearances.
#include "app/gui/shell/device_attention_banner.h"
#include "app/gui/shell/window_content.h"

#include "core_harness.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

namespace quillo::uitest {

template <typename Inspector>
struct ShownColumn {
    ShownColumn(coretest::CoreHarness& harness, ViewFactory WindowContent::*factory)
    {
        const WindowContent content = WindowContent::standard();
        column.reset((content.*factory)(*harness.model, nullptr));
        inspector = qobject_cast<Inspector*>(column.get());
        column->setFixedHeight(1000);
        column->show();
        QCoreApplication::processEvents();
    }

    void shoot(const QString& name)
    {
        for (const auto& [scheme, suffix] : {std::pair{ColorScheme::light, "-light"}, {ColorScheme::dark, "-dark"}}) {
            useScheme(column.get(), scheme);
            QCoreApplication::processEvents();
            inspector->refresh();
            saveScreenshot(column.get(), QStringLiteral("inspectors"), name + QString::fromLatin1(suffix));
        }
    }

    DeviceAttentionBanner* banner() const
    {
        return inspector->attentionSlot()->template findChild<DeviceAttentionBanner*>();
    }

    std::unique_ptr<QWidget> column;
    Inspector* inspector = nullptr;
};

} // namespace quillo::uitest
