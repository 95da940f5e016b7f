/*
 * Builds the sheet that installs the Android platform tools and keeps it in step with an
 * AndroidToolsSetup model. The constructor lays out a header, a notice, an explanation card with
 * the agreement box, a progress row, success and failure cards and a Close/Install row, then wires
 * the signals and refreshes once. Model signals pass through a RefreshCoalescer, while the
 * agreement box refreshes directly. refresh feeds the model's fields and the box into the pure
 * androidSetupState and applies its result to visibility, enabled states and texts. Close, Return
 * and a window close are all refused while an installation runs.
 */
#include "app/gui/library/android_tools_setup_sheet.h"

#include "app/core/appmodel/android_tools_setup.h"
#include "app/core/engines/android_tools_installer_interface.h"
#include "app/core/engines/android_tools_paths.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/kit/web_address_opener.h"
#include "app/gui/library/agreement_check_box.h"
#include "app/gui/library/sheet_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace quillo {

namespace {

// A folder path wraps as a whole: a word joiner after each slash and at every other place the line could break
// inside it (after a hyphen, ...) keeps it on one line; the pairs in between stay kerned as they are.
QString unbrokenPath(const QString& path)
{
    // joinAfter[i] marks the characters that get a word joiner (U+2060) after them; the last
    // character is left out, so no joiner trails the path. For "/home/me" the slash pass marks
    // indices 0 and 5.
    QList<bool> joinAfter(path.size(), false);
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        joinAfter[i] = path[i] == QLatin1Char('/');
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, path);
    // A boundary at k allows a break between k-1 and k, so index k-1 is marked. Boundaries at 0
    // and at the end are skipped, and the -1 that toNextBoundary returns when none are left ends
    // the loop.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < path.size(); at = breaks.toNextBoundary()) {
        joinAfter[at - 1] = true;
    }
    QString joined;
    for (qsizetype i = 0; i < path.size(); ++i) {
        joined += path[i];
        if (joinAfter[i]) {
            joined += QChar(0x2060);
        }
    }
    return joined;
}

} // namespace

QString androidSetupExplanation(const QString& downloadHost, const QString& dataFolder)
{
    // Only the folder goes through unbrokenPath; the host text is inserted as given.
    return QStringLiteral("Quillo downloads Google's official Android Platform-Tools (about 16 MB) directly from "
                          "Google (") +
           downloadHost + QStringLiteral(") into your user data folder (") +
           unbrokenPath(folderForDisplay(dataFolder)) + QStringLiteral("), as Google's licence requires.");
}

QString androidToolsDataFolder(const QString& installDirectory)
{
    // QFileInfo::path() drops the last component, so the install directory's parent folder is the
    // one named.
    return QFileInfo(installDirectory).path();
}

AndroidSetupState androidSetupState(bool installing, bool ready, const QString& status, const QString& error,
                                    bool acceptedTerms)
{
    AndroidSetupState state;
    // Precedence is installing, then ready, then a non-empty error. With none of them the status
    // stays none and refresh shows neither progress nor an outcome card. statusLine is set only
    // while installing and stays empty otherwise.
    if (installing) {
        state.status = AndroidSetupState::Status::installing;
        state.statusLine = status.isEmpty() ? QStringLiteral("Downloading from Google…") : status;
    } else if (ready) {
        state.status = AndroidSetupState::Status::installed;
    } else if (!error.isEmpty()) {
        state.status = AndroidSetupState::Status::failed;
    }
    state.closeEnabled = !installing;
    // Install shows when the tools are not ready, or while installing even if ready is also set.
    // It is enabled only when shown, agreed and idle. For example, not installing, not ready and
    // not agreed gives shown but disabled; ready and idle hides it.
    state.installShown = !ready || installing;
    state.installEnabled = state.installShown && acceptedTerms && !installing;
    state.installTitle = installing ? QStringLiteral("Installing…") : QStringLiteral("Download and install");
    return state;
}

// m_opener starts as the desktop opener and can be swapped through setWebAddressOpener. Widgets
// made here without a parent are reparented when they join the layouts.
AndroidToolsSetupSheet::AndroidToolsSetupSheet(AndroidToolsSetup& setup, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_setup(setup)
    , m_opener(std::make_shared<DesktopWebAddressOpener>())
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
    , m_terms(new AgreementCheckBox(QStringLiteral("I agree to Google's Android SDK Platform-Tools licence")))
    , m_readTerms(new HoverableButton(QStringLiteral("Read terms"), MiniButtonStyle{false}))
    , m_progress(new QWidget)
    , m_success(new CalloutCard(SymbolName("checkmark.circle"), BrandColor::success, BrandColor::successBg,
                                QStringLiteral("Android USB tools are installed"),
                                QStringLiteral("Plug in your Android phone with USB debugging enabled.")))
    , m_failure(new CalloutCard(SymbolName("exclamationmark.triangle"), BrandColor::error, BrandColor::errorBg,
                                QStringLiteral("Setup didn't finish"), QString()))
    , m_close(new HoverableButton(QStringLiteral("Close"), SecondaryButtonStyle{style::Buttons::toolsSetupClose}))
    , m_install(new HoverableButton(QStringLiteral("Download and install"),
                                    PrimaryButtonStyle{true, style::Buttons::toolsSetupInstall}))
{
    setObjectName(QStringLiteral("androidToolsSetupSheet"));
    // Screen readers name the sheet by its title.
    setWindowTitle(QStringLiteral("Set up Android USB tools"));
    // Return closes the sheet the way "Close" does (not while an installation runs); the frame's Done row is not
    // part of this sheet.
    auto* frame = new SheetFrame(560, [this] { m_close->click(); });
    // The frame's Done button is taken out of its layout and hidden. Return still reaches the
    // frame's callback, which clicks Close, so the installing check in connectControls applies.
    frame->doneButton()->parentWidget()->layout()->removeWidget(frame->doneButton());
    frame->doneButton()->hide();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    QVBoxLayout* body = frame->body();
    body->addWidget(makeSheetHeader(SymbolName("cable.connector"), windowTitle(),
                                    QStringLiteral("Optional. One click, with no Terminal, package manager or "
                                                   "Android Studio.")));
    body->addWidget(new CalloutCard(SymbolName("hourglass"), BrandColor::info, BrandColor::infoBg,
                                    QStringLiteral("Android support is pending verification"),
                                    QStringLiteral("It is still being tested on physical devices. iPhone is the "
                                                   "verified experience today.")));
    body->addWidget(explanationCard());
    addProgressAndOutcomes(body);
    body->addLayout(buttonRow());
    connectControls(std::move(close));
    // One direct refresh so the sheet is right before any model signal arrives.
    refresh();
}

QWidget* AndroidToolsSetupSheet::explanationCard()
{
    auto* explanation = new CardSurface(
        CardStyle{style::Spacing::prominentCardPadding, style::Radius::featureCard, BrandColor::card, false});
    explanation->contentLayout()->setSpacing(style::Spacing::sheetCardGap);
    // The folder the installer really uses, which follows $XDG_DATA_HOME: the app's data folder, as the
    // installer's "Installing into …" names it.
    auto* sentence =
        new ParagraphLabel(androidSetupExplanation(android_tools::downloadHost(),
                                                   androidToolsDataFolder(defaultAndroidToolsInstallDirectory())),
                           brandFont(style::TypeScale::sheetBody), BrandColor::secondary, 2);
    sentence->setObjectName(QStringLiteral("setupExplanation"));
    explanation->contentLayout()->addWidget(sentence);
    auto* termsRow = new QHBoxLayout;
    termsRow->setSpacing(style::Spacing::buttonGap);
    m_terms->setObjectName(QStringLiteral("acceptTermsBox"));
    m_terms->setFont(brandFont(style::TypeScale::agreement));
    // The box starts ticked, so Install is enabled on first view unless the tools are installing
    // or ready.
    m_terms->setChecked(true);
    termsRow->addWidget(m_terms);
    termsRow->addStretch(1);
    m_readTerms->setObjectName(QStringLiteral("readTermsButton"));
    termsRow->addWidget(m_readTerms);
    explanation->contentLayout()->addLayout(termsRow);
    return explanation;
}

void AndroidToolsSetupSheet::addProgressAndOutcomes(QVBoxLayout* body)
{
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(style::Spacing::buttonGap);
    progressRow->addWidget(new Spinner(16));
    auto* progressLabel = new ElidedLabel(QString(), brandFont(style::TypeScale::progressLabel), BrandColor::text);
    // Kept as a plain QWidget and cast back to ElidedLabel in progressText and refresh.
    m_progressLabel = progressLabel;
    progressRow->addWidget(progressLabel, 1);
    m_progress->setObjectName(QStringLiteral("installProgress"));
    m_success->setObjectName(QStringLiteral("installSuccess"));
    m_failure->setObjectName(QStringLiteral("installFailure"));
    // The alert role lets assistive tools announce the failure card.
    m_failure->setAccessibleRole(QAccessible::AlertMessage);
    body->addWidget(m_progress);
    body->addWidget(m_success);
    body->addWidget(m_failure);
}

QHBoxLayout* AndroidToolsSetupSheet::buttonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(style::Spacing::buttonGap);
    buttons->addStretch(1);
    m_close->setObjectName(QStringLiteral("closeButton"));
    // The effect is parented to the button; refresh toggles it to dim Close while it is locked.
    m_closeDim = new QGraphicsOpacityEffect(m_close);
    m_close->setGraphicsEffect(m_closeDim);
    m_install->setObjectName(QStringLiteral("installButton"));
    buttons->addWidget(m_close);
    buttons->addWidget(m_install);
    return buttons;
}

void AndroidToolsSetupSheet::connectControls(std::function<void()> close)
{
    connect(m_close, &QAbstractButton::clicked, this, [this, close = std::move(close)] {
        // The check runs at click time, so Close and Return do nothing during an installation.
        if (!m_setup.androidToolsInstalling()) {
            close();
        }
    });
    connect(m_install, &QAbstractButton::clicked, this, [this] { m_setup.install(); });
    connect(m_readTerms, &QAbstractButton::clicked, this, [this] {
        // setWebAddressOpener can store a null opener; the check makes Read terms do nothing then.
        if (m_opener) {
            m_opener->open(android_tools::officialTermsUrl());
        }
    });
    // The agreement only changes Install's enabled state, so it refreshes at once instead of
    // through the coalescer.
    connect(m_terms, &QCheckBox::toggled, this, [this] { refresh(); });
    for (auto signal : {&AndroidToolsSetup::androidToolsInstallingChanged, &AndroidToolsSetup::androidToolsReadyChanged,
                        &AndroidToolsSetup::androidToolsStatusChanged, &AndroidToolsSetup::androidToolsErrorChanged}) {
        // All four model signals only schedule work, so a burst of changes ends in a single
        // refresh.
        connect(&m_setup, signal, m_refresh, &RefreshCoalescer::schedule);
    }
}

void AndroidToolsSetupSheet::closeEvent(QCloseEvent* event)
{
    // A running installation keeps its sheet: it cannot be stopped, and its outcome must not go unseen.
    if (m_setup.androidToolsInstalling()) {
        // Ignoring the event keeps the sheet open.
        event->ignore();
        return;
    }
    event->accept();
}

void AndroidToolsSetupSheet::setWebAddressOpener(std::shared_ptr<WebAddressOpener> opener)
{
    m_opener = std::move(opener);
}

QString AndroidToolsSetupSheet::progressText() const
{
    // The cast holds because addProgressAndOutcomes always stores an ElidedLabel here during
    // construction.
    return static_cast<ElidedLabel*>(m_progressLabel)->text();
}

void AndroidToolsSetupSheet::refreshNow()
{
    // Runs any refresh the coalescer has scheduled now.
    m_refresh->flush();
}

void AndroidToolsSetupSheet::refresh()
{
    const AndroidSetupState state =
        androidSetupState(m_setup.androidToolsInstalling(), m_setup.androidToolsReady(), m_setup.androidToolsStatus(),
                          m_setup.androidToolsError(), m_terms->isChecked());
    using Status = AndroidSetupState::Status;
    m_progress->setVisible(state.status == Status::installing);
    // Outside installation the status line is empty, which clears the label.
    static_cast<ElidedLabel*>(m_progressLabel)->setText(state.statusLine);
    m_success->setVisible(state.status == Status::installed);
    m_failure->setVisible(state.status == Status::failed);
    if (state.status == Status::failed) {
        // The failure card is rewritten from the model's current error on each failed refresh; the
        // card built in the constructor has no message.
        m_failure->setContent(SymbolName("exclamationmark.triangle"), BrandColor::error, BrandColor::errorBg,
                              QStringLiteral("Setup didn't finish"), m_setup.androidToolsError());
    }
    // Close is locked exactly while installing.
    m_close->setEnabled(state.closeEnabled);
    // The secondary style has no disabled look of its own; a locked "Close" must read as locked.
    m_closeDim->setOpacity(0.45);
    // Off while enabled: an effect left on at full opacity kept the button from being painted at all.
    m_closeDim->setEnabled(!state.closeEnabled);
    m_install->setVisible(state.installShown);
    m_install->setEnabled(state.installEnabled);
    // The style is rebuilt with the enabled flag so the primary look matches the button's state.
    m_install->setButtonStyle(PrimaryButtonStyle{state.installEnabled, style::Buttons::toolsSetupInstall});
    // Reads "Installing…" while running, "Download and install" otherwise.
    m_install->setText(state.installTitle);
}

} // namespace quillo
