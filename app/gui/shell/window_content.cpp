/*
 * Decides what the main window shows and builds it. Plain rules pick the inspector beside the map,
 * tell which sections hide the map, and choose which sheet wins when several flags are up. The
 * view factories each take the shared model and a parent and make a new widget on every call.
 * standard wires every slot to its real view: each inspector gets a device attention banner, and
 * the Settings page checks for updates through a given controller. bare starts from standard and
 * swaps in a named placeholder for the map pane and a minimal guide with a Skip button.
 */
#include "app/gui/shell/window_content.h"

#include "app/core/appmodel/app_model.h"
#include "app/core/model/store.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/about_sheet.h"
#include "app/gui/library/android_tools_setup_sheet.h"
#include "app/gui/library/favorites_view.h"
#include "app/gui/library/history_view.h"
#include "app/gui/library/settings_view.h"
#include "app/gui/library/troubleshooting_sheet.h"
#include "app/gui/onboarding/onboarding_view.h"
#include "app/gui/shell/device_attention_banner.h"
#include "app/gui/shell/sidebar_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/workspace/inspectors/change_location_inspector.h"
#include "app/gui/workspace/inspectors/joystick_inspector.h"
#include "app/gui/workspace/inspectors/route_inspector.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

InspectorKind inspectorFor(AppSection section)
{
    switch (section) {
    case AppSection::route:
        return InspectorKind::route;
    case AppSection::joystick:
        return InspectorKind::joystick;
    // Every other section, the library ones included, falls here and keeps the Change Location
    // inspector, so a new section gets it too unless it is given its own case.
    default:
        return InspectorKind::change;
    }
}

bool isLibrarySection(AppSection section)
{
    return section == AppSection::favorites || section == AppSection::history || section == AppSection::settings;
}

SheetKind sheetToShow(const AppModel& model)
{
    // The checks run in a fixed order. With About and Troubleshooting both up, About shows, and
    // Troubleshooting waits until About's flag drops.
    if (model.showAboutSheet()) {
        return SheetKind::about;
    }
    if (model.showTroubleshootingSheet()) {
        return SheetKind::troubleshooting;
    }
    if (model.showAndroidSetupSheet()) {
        return SheetKind::androidSetup;
    }
    return SheetKind::none;
}

bool windowCovered(const AppModel& model)
{
    // The first-run guide covers the window even when every sheet flag is down.
    return sheetToShow(model) != SheetKind::none || model.phoneSetup().showOnboarding();
}

namespace {

// The name of what will be there, in the tertiary text colour on the window background.
class Placeholder final : public QWidget {
public:
    Placeholder(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {}

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(brandFont(style::TypeScale::sectionPlaceholder));
        painter.setPen(brandColor(BrandColor::tertiary, this));
        // The text is centred in the whole widget, and no background is painted behind it.
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

QWidget* makePlaceholder(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* placeholder = new Placeholder(text, parent);
    placeholder->setObjectName(objectName);
    return placeholder;
}

namespace {

// A bare guide for windows that show no guide content (tests of the frame): it shows while the flag is up, and
// Skip records the guide as seen, as finishing it does.
QWidget* guideStandIn(AppModel& model, QWidget* parent)
{
    auto* guide = new QWidget(parent);
    // The guide starts with whatever visibility its parent gives it and follows the flag only from
    // the flag's first change. raise lifts it above views made before it, so it covers them while
    // it is shown.
    QObject::connect(&model.phoneSetup(), &PhoneSetup::showOnboardingChanged, guide, [guide, &model] {
        guide->setVisible(model.phoneSetup().showOnboarding());
        guide->raise();
    });
    guide->setObjectName(QStringLiteral("onboardingPlaceholder"));
    guide->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(guide);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Setup Guide"), guide);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* skip = new QPushButton(QStringLiteral("Skip"), guide);
    skip->setObjectName(QStringLiteral("onboardingSkipButton"));
    QObject::connect(skip, &QPushButton::clicked, &model, [&model] { model.phoneSetup().skipOnboarding(); });
    layout->addWidget(skip, 0, Qt::AlignHCenter);
    layout->addStretch();
    return guide;
}

// The banner in the column's slot explains what the phone needs before the column's action can run.
QWidget* withAttentionBanner(AppModel& model, InspectorColumn* inspector)
{
    // The slot must already have a layout, since the banner goes straight into it. The slot is
    // shown afterwards so the banner is visible along with the inspector.
    inspector->attentionSlot()->layout()->addWidget(new DeviceAttentionBanner(model, inspector->attentionSlot()));
    inspector->attentionSlot()->show();
    return inspector;
}

// What the Settings page asks of the model itself.
SettingsActions settingsActions(AppModel& model)
{
    // The four callbacks follow SettingsActions' field order: the appearance choice, then the
    // Troubleshooting, About and Android tools setup sheets. Each callback raises its sheet's
    // flag, and sheetToShow then picks the sheet up. They hold the model by reference, so they
    // must not outlive it.
    return SettingsActions{[&model](AppearanceMode mode) { model.chooseAppearance(mode); },
                           [&model] { model.setShowTroubleshootingSheet(true); },
                           [&model] { model.setShowAboutSheet(true); },
                           [&model] { model.setShowAndroidSetupSheet(true); }};
}

ViewFactory placeholder(const char* objectName, const char* text)
{
    // Only the pointers to the two C strings are captured, so the strings must last as long as the
    // factory, which string literals do. The name is read as Latin-1 and the text as UTF-8.
    return [objectName, text](AppModel&, QWidget* parent) {
        return makePlaceholder(QString::fromLatin1(objectName), QString::fromUtf8(text), parent);
    };
}

} // namespace

WindowContent WindowContent::bare()
{
    // Starting from standard keeps every inspector, page and sheet real, so only the map pane and
    // the guide differ.
    WindowContent content = standard();
    content.mapPane = placeholder("mapPanePlaceholder", "Map");
    content.onboarding = guideStandIn;
    return content;
}

WindowContent WindowContent::standard(MapWorkspaceServices mapServices)
{
    return standard(std::move(mapServices), UpdaterController::shared());
}

WindowContent WindowContent::standard(MapWorkspaceServices mapServices, UpdaterController& updater)
{
    WindowContent content;
    content.sidebar = [](AppModel& model, QWidget* parent) -> QWidget* { return new SidebarView(model, parent); };
    content.mapPane = [mapServices](AppModel& model, QWidget* parent) -> QWidget* {
        return new MapWorkspace(model, parent, mapServices);
    };
    content.changeInspector = [](AppModel& model, QWidget* parent) -> QWidget* {
        return withAttentionBanner(model, new ChangeLocationInspector(model, parent));
    };
    content.routeInspector = [](AppModel& model, QWidget* parent) -> QWidget* {
        return withAttentionBanner(model, new RouteInspector(model, parent));
    };
    content.joystickInspector = [](AppModel& model, QWidget* parent) -> QWidget* {
        return withAttentionBanner(model, new JoystickInspector(model, parent));
    };
    content.favoritesPage = [](AppModel& model, QWidget* parent) -> QWidget* {
        return new FavoritesView(model.library(), model.placeChoice(), model.routeEditor(), parent);
    };
    content.historyPage = [](AppModel& model, QWidget* parent) -> QWidget* {
        return new HistoryView(model.library(), model.placeChoice(), model.routeEditor(), parent);
    };
    // The controller is held through a QPointer. If it is destroyed before the row runs its check,
    // the check yields no page and an empty sentence rather than reaching a deleted object.
    content.settingsPage = [updater = QPointer<UpdaterController>(&updater)](AppModel& model,
                                                                             QWidget* parent) -> QWidget* {
        // One website address and one check for every "Check for Updates…" item and this row.
        UpdateCheck check{webBaseURL().host(), [updater] {
                              const std::optional<QUrl> unopened = updater ? updater->runCheck() : std::nullopt;
                              // An empty sentence means the page opened; otherwise the row gets
                              // the address for the user to copy.
                              return unopened ? unopenedPageSentence(*unopened) : QString();
                          }};
        return new SettingsView(model.devicePoll(), model.preferences(), model.androidToolsSetup(), model.phoneSetup(),
                                settingsActions(model), std::move(check), parent);
    };
    content.onboarding = [](AppModel& model, QWidget* parent) -> QWidget* { return new OnboardingView(model, parent); };
    content.aboutSheet = [](AppModel& model, QWidget* parent) -> QWidget* {
        // Closing lowers only the About flag, after which sheetToShow moves on to Troubleshooting
        // or Android setup if either flag is still up.
        return new AboutSheet([&model] { model.setShowAboutSheet(false); }, parent);
    };
    content.troubleshootingSheet = [](AppModel& model, QWidget* parent) -> QWidget* {
        return new TroubleshootingSheet(model, parent);
    };
    content.androidSetupSheet = [](AppModel& model, QWidget* parent) -> QWidget* {
        return new AndroidToolsSetupSheet(
            model.androidToolsSetup(), [&model] { model.setShowAndroidSetupSheet(false); }, parent);
    };
    return content;
}

} // namespace quillo
