/*
 * Builds the Settings page from three sections and keeps them in step with the device poll, the
 * preferences and the Android tools setup. The constructor lays out the phone card, the appearance
 * tiles and the help card once, connects the model signals to a RefreshCoalescer, and then
 * refreshes directly. Each refresh, whether scheduled or forced through refreshNow, reselects the
 * matching appearance tile and replaces the whole phone card content with new widgets. Clicks on
 * tiles, help rows and buttons call out through SettingsActions, the update check or PhoneSetup,
 * and the page shows the result only after the model reports back.
 */
#include "app/gui/library/settings_view.h"

#include "app/core/appmodel/android_tools_setup.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/phone_setup.h"
#include "app/core/appmodel/preferences.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/choice_state.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/library_page.h"
#include "app/gui/library/settings_components.h"
#include "app/gui/library/settings_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Stacks the section eyebrow over the content with no outer margins. Both widgets become children
// of the returned box through its layout, so the caller owns only the box.
QWidget* section(const QString& title, QWidget* content)
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(style::Spacing::settingsCaptionGap);
    stack->addWidget(new SectionEyebrow(title));
    stack->addWidget(content);
    return box;
}

// A chip, two lines of text and a trailing control, the row's padding in from every side.
QWidget* chipRow(IconChip* chip, ElidedLabel* title, QWidget* detail, QWidget* trailing, int lineSpacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::Spacing::settingsRowPadding, style::Spacing::settingsRowPadding,
                               style::Spacing::settingsRowPadding, style::Spacing::settingsRowPadding);
    layout->setSpacing(style::Spacing::settingsChipGap);
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->addWidget(title);
    texts->addWidget(detail);
    // The text column takes stretch 1, so spare width goes to the texts while the chip and the
    // trailing control keep their natural size.
    layout->addLayout(texts, 1);
    // With a null trailing control, the text column runs all the way to the row's right padding.
    if (trailing) {
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

QWidget* SettingsView::updateAnswerLine()
{
    // What a check that could not go ahead says, under the row's texts: the map's banner lies beneath the page.
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("softwareUpdatesAnswerLine"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(style::Spacing::linkSeparatorInset, 0, style::Spacing::linkRowPaddingX,
                               style::Spacing::linkRowPaddingY);
    m_updateAnswer = new ParagraphLabel(QString(), brandFont(style::TypeScale::settingsRowDetail), BrandColor::error);
    m_updateAnswer->setObjectName(QStringLiteral("softwareUpdatesAnswer"));
    // Said at once, as a failure shown anywhere else.
    m_updateAnswer->setAccessibleRole(QAccessible::AlertMessage);
    layout->addWidget(m_updateAnswer);
    // Starts hidden. The Software updates click handler shows or hides it by reaching it as
    // m_updateAnswer's parent widget, so the label must stay a direct child of this line.
    line->hide();
    return line;
}

SettingsView::SettingsView(const DevicePoll& devicePoll, const Preferences& preferences,
                           const AndroidToolsSetup& androidTools, PhoneSetup& phoneSetup, SettingsActions actions,
                           UpdateCheck updateCheck, QWidget* parent)
    : QWidget(parent)
    , m_devicePoll(devicePoll)
    , m_preferences(preferences)
    , m_androidTools(androidTools)
    , m_phoneSetup(phoneSetup)
    , m_actions(std::move(actions))
    , m_updateCheck(std::move(updateCheck))
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
    , m_phoneCard(new CardSurface(CardStyle{0, style::Radius::settingsCard, BrandColor::card, true}))
{
    setObjectName(QStringLiteral("settingsView"));
    m_phoneCard->setObjectName(QStringLiteral("phoneCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new LibraryPage(style::Spacing::settingsSectionGap);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->addWidget(new LibraryHeader(
        QStringLiteral("Settings"),
        QStringLiteral("Your connected phone, the look of Quillo, and help when something needs attention.")));
    // m_phoneCard is created in the initializer list and stays the same widget for the page's
    // whole life. Only the content inside it is swapped by rebuildPhoneCard.
    column->addWidget(section(QStringLiteral("Connected phone"), m_phoneCard));
    // Must run before the first refresh, because refresh selects tiles from m_tiles, which this
    // fills.
    column->addWidget(appearanceSection());
    column->addWidget(section(QStringLiteral("Help and about"), helpCard()));
    // Signals are connected before the first refresh, so any model change from here on schedules
    // another refresh.
    followParts();
    // Called directly rather than scheduled, so the phone card and the tile selection are filled
    // before the page is first shown.
    refresh();
}

QWidget* SettingsView::appearanceSection()
{
    auto* tiles = new ChoiceGroup(QStringLiteral("Appearance"));
    tiles->setObjectName(QStringLiteral("appearanceCard"));
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(style::Spacing::appearanceTileGap);
    // The order of this list is the tiles' left-to-right order. Equal stretch lets the three tiles
    // share the row width.
    for (AppearanceMode mode : {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark}) {
        auto* tile = new AppearanceTile(mode, tiles);
        tile->setObjectName(QStringLiteral("appearanceTile"));
        tileRow->addWidget(tile, 1);
        m_tiles.append(tile);
        // A click only asks chooseAppearance. The tile's selection changes later, when Preferences
        // emits appearanceChanged and refresh reselects it, because the tile's nextCheckState does
        // nothing.
        connect(tile, &QAbstractButton::clicked, this, [this, mode] { m_actions.chooseAppearance(mode); });
    }
    return section(tiles->accessibleName(), tiles);
}

QWidget* SettingsView::helpCard()
{
    auto* help = new LinkCard;
    // Names the row, adds it to the card, records it for helpRows and wires its click, in that
    // order. The lambda captures help by reference and is called only inside this function.
    const auto addLink = [&](LinkRow* row, const char* name, std::function<void()> action) {
        row->setObjectName(QString::fromLatin1(name));
        help->addRow(row);
        m_links.append(row);
        connect(row, &QAbstractButton::clicked, this, std::move(action));
    };
    // No update is installed here: the check opens the website's download page in the browser.
    addLink(new LinkRow(SymbolName("arrow.down.circle"), QStringLiteral("Software updates"),
                        QStringLiteral("Checks ") + m_updateCheck.websiteHost +
                            QStringLiteral(" for a newer version in your web browser."),
                        QStringLiteral("Check now")),
            "softwareUpdatesRow", [this] {
                // Always enabled: the check itself decides what a check means here.
                const QString answer = m_updateCheck.checkNow ? m_updateCheck.checkNow() : QString();
                // An empty answer, or no checkNow callback at all, hides the answer line again.
                // Any other text is shown under the Software updates row.
                m_updateAnswer->setText(answer);
                m_updateAnswer->parentWidget()->setVisible(!answer.isEmpty());
            });
    // Added right after the first row, so the answer line sits between Software updates and Setup
    // guide. It goes into the content layout directly rather than through addRow, so it is not in
    // m_links.
    help->contentLayout()->addWidget(updateAnswerLine());
    addLink(new LinkRow(SymbolName("list.bullet.rectangle"), QStringLiteral("Setup guide"),
                        QStringLiteral("Step-by-step USB setup for your iPhone."), QStringLiteral("Open")),
            "setupGuideRow", [this] { openGuide(); });
    addLink(new LinkRow(SymbolName("stethoscope"), QStringLiteral("Troubleshooting"),
                        QStringLiteral("Connection diagnostics and recovery options."), QStringLiteral("Open")),
            "troubleshootingRow", [this] { m_actions.showTroubleshooting(); });
    addLink(
        new LinkRow(SymbolName("info.circle"), QStringLiteral("About Quillo"),
                    QStringLiteral("Version ") + appVersion() + QStringLiteral(", privacy and open-source licences."),
                    QStringLiteral("Open")),
        "aboutRow", [this] { m_actions.showAbout(); });
    return help;
}

void SettingsView::followParts()
{
    // Phone, phase, appearance and tools signals only schedule the coalescer and never call
    // refresh directly.
    for (auto signal : {&DevicePoll::phoneChanged, &DevicePoll::phaseChanged}) {
        connect(&m_devicePoll, signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_preferences, &Preferences::appearanceChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&AndroidToolsSetup::androidToolsReadyChanged, &AndroidToolsSetup::adbInUseChanged}) {
        connect(&m_androidTools, signal, m_refresh, &RefreshCoalescer::schedule);
    }
}

void SettingsView::openGuide()
{
    // The step is set before the onboarding is shown, so the guide opens at welcome whichever step
    // it was last left on. Both the help row and the card's Open guide button come here.
    m_phoneSetup.setOnboardingStep(OnboardingStep::welcome);
    m_phoneSetup.setShowOnboarding(true);
}

void SettingsView::refreshNow()
{
    // Forces the coalescer to run its pending work now, for callers that need the page current at
    // once rather than after scheduling.
    m_refresh->flush();
}

void SettingsView::refresh()
{
    for (AppearanceTile* tile : std::as_const(m_tiles)) {
        // The three modes differ, so at most one tile ends up selected. Every other tile is
        // explicitly deselected on each pass.
        tile->setSelected(tile->mode() == m_preferences.appearance());
    }
    rebuildPhoneCard();
}

void SettingsView::rebuildPhoneCard()
{
    // Deleting the old content widget also removes it from the card's layout. On the first call
    // m_phoneContent is null, and delete does nothing.
    delete m_phoneContent;
    m_phoneContent = new QWidget;
    auto* stack = new QVBoxLayout(m_phoneContent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    addPhoneRows(stack);
    stack->addWidget(new Hairline);
    addAndroidToolsRow(stack);
    // Since the previous content was deleted first, the card's content layout holds only this one
    // widget after each rebuild.
    m_phoneCard->contentLayout()->addWidget(m_phoneContent);
}

void SettingsView::addPhoneRows(QVBoxLayout* stack)
{
    const std::optional<ConnectedPhone> phone = m_devicePoll.phone();
    const DevicePhase phase = m_devicePoll.phase();
    // With no phone there is a single row: a phase-dependent title, a fixed hint and an Open guide
    // button, with no fact rows after it.
    if (!phone) {
        auto* title =
            new ElidedLabel(noPhoneTitle(phase), brandFont(style::TypeScale::phoneCardTitle), BrandColor::text);
        title->setObjectName(QStringLiteral("phoneName"));
        auto* line = new ParagraphLabel(QStringLiteral("Plug in your iPhone with a USB cable and unlock it."),
                                        brandFont(style::TypeScale::phoneCardDetail), BrandColor::secondary);
        auto* guide = new HoverableButton(QStringLiteral("Open guide"), MiniButtonStyle{false});
        guide->setObjectName(QStringLiteral("openGuideButton"));
        connect(guide, &QAbstractButton::clicked, this, [this] { openGuide(); });
        stack->addWidget(chipRow(new IconChip(SymbolName("cable.connector"), BrandColor::secondary, 44), title, line,
                                 guide, style::Spacing::phoneCardLineGap));
        return;
    }
    // Only the ready phase counts as Ready. A phone present in any other phase gets the warning
    // tint on both chip and pill, and "Needs attention".
    const bool ready = phase.kind == DevicePhase::Kind::ready;
    const ColorRef tint = ready ? BrandColor::success : BrandColor::warning;
    // Picks both the chip's symbol and the third fact row: Mock location for Android, Developer
    // Mode otherwise.
    const bool android = phone->platform == DevicePlatform::android;
    auto* name = new ElidedLabel(phone->name, brandFont(style::TypeScale::phoneCardTitle), BrandColor::text);
    name->setObjectName(QStringLiteral("phoneName"));
    auto* detail =
        new ElidedLabel(phoneDetailLine(*phone), brandFont(style::TypeScale::phoneCardDetail), BrandColor::secondary);
    detail->setObjectName(QStringLiteral("phoneDetail"));
    auto* pill = new StatusPill(ready ? QStringLiteral("Ready") : QStringLiteral("Needs attention"), tint, true);
    pill->setObjectName(QStringLiteral("phoneStatus"));
    stack->addWidget(chipRow(new IconChip(android ? SymbolName("smartphone") : SymbolName("iphone"), tint, 44), name,
                             detail, pill, style::Spacing::phoneCardLineGap));
    stack->addWidget(new Hairline);
    auto* facts = new QWidget;
    auto* factStack = new QVBoxLayout(facts);
    // The facts block is inset by the row padding, so its inner hairlines stop short of the card
    // edges. The hairline added above it sits in the zero-margin stack and spans the full width.
    factStack->setContentsMargins(style::Spacing::settingsRowPadding, 0, style::Spacing::settingsRowPadding, 0);
    factStack->setSpacing(0);
    factStack->addWidget(new InfoRow(QStringLiteral("System"), phone->osVersionLabel()));
    factStack->addWidget(new Hairline);
    factStack->addWidget(new InfoRow(QStringLiteral("Connection"), connectionText(phone->connections)));
    factStack->addWidget(new Hairline);
    if (android) {
        factStack->addWidget(new InfoRow(QStringLiteral("Mock location"),
                                         ready ? QStringLiteral("Ready") : QStringLiteral("Check Developer options")));
    } else {
        // An unknown Developer Mode (an empty optional) reads "Connect USB to check".
        factStack->addWidget(new InfoRow(QStringLiteral("Developer Mode"), developerModeText(phone->developerMode)));
    }
    stack->addWidget(facts);
}

void SettingsView::addAndroidToolsRow(QVBoxLayout* stack)
{
    // This row is built on every rebuild, with or without a phone. Ready tools get an Installed
    // pill; otherwise a Set up button opens the Android setup through SettingsActions.
    const bool toolsReady = m_androidTools.androidToolsReady();
    auto* toolsTitle = new ElidedLabel(QStringLiteral("Android USB tools"),
                                       brandFont(style::TypeScale::settingsRowTitle), BrandColor::text);
    auto* toolsLine = new ParagraphLabel(androidToolsLine(m_androidTools.adbInUse()),
                                         brandFont(style::TypeScale::settingsRowDetail), BrandColor::secondary);
    toolsLine->setObjectName(QStringLiteral("androidToolsLine"));
    QWidget* trailing = nullptr;
    if (toolsReady) {
        auto* pill = new StatusPill(QStringLiteral("Installed"), BrandColor::success, true);
        pill->setObjectName(QStringLiteral("androidToolsInstalled"));
        trailing = pill;
    } else {
        auto* setUp = new HoverableButton(QStringLiteral("Set up"), MiniButtonStyle{false});
        setUp->setObjectName(QStringLiteral("androidToolsSetUp"));
        connect(setUp, &QAbstractButton::clicked, this, [this] { m_actions.showAndroidSetup(); });
        trailing = setUp;
    }
    // A 36 px chip against the phone rows' 44, with the settings line gap, marks this as a
    // secondary row of the card.
    stack->addWidget(chipRow(new IconChip(SymbolName("shippingbox"), BrandColor::text, 36), toolsTitle, toolsLine,
                             trailing, style::Spacing::settingsRowLineGap));
}

} // namespace quillo
