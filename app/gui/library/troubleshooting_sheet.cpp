/*
 * Builds the troubleshooting sheet from a frame, a header, a card of three status rows, a
 * diagnostic text box and a row of two action buttons. The constructor assembles these in order,
 * wires the buttons, subscribes to model signals and then refreshes once, so the sheet opens
 * already filled. Each followed model signal goes to the RefreshCoalescer's schedule, and the
 * coalescer calls refresh(), which rewrites every row and the diagnostic box from the model.
 * StatusRow and StatusCard are local widgets that paint their own dot and rounded card.
 * deviceStatusLabel turns a device phase into the Phone row's sentence.
 */
#include "app/gui/library/troubleshooting_sheet.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/library/sheet_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

// One status row: a dot, a title column and a wrapping value.
class StatusRow : public QWidget {
public:
    // The value starts empty and setStatus fills it. The constructor measures one line of the
    // value font so that the title, the dot and the value's first line all share the same height.
    explicit StatusRow(const QString& title)
        : m_value(new ParagraphLabel(QString(), brandFont(style::TypeScale::fieldValue), BrandColor::text))
    {
        setObjectName(QStringLiteral("statusRow"));
        auto* row = new QHBoxLayout(this);
        // The dot and its gap sit in the left margin; paintEvent draws the dot.
        row->setContentsMargins(style::Controls::settings.statusDot + style::Spacing::statusDotGap,
                                style::Spacing::statusRowPaddingY, 0, style::Spacing::statusRowPaddingY);
        row->setSpacing(style::Spacing::statusRowGap);
        // This is rounded up so that a fractional font height never clips. It serves as the
        // title's fixed height, the value's smallest height and the line the dot centres on.
        const int line = int(std::ceil(QFontMetricsF(brandFont(style::TypeScale::fieldValue)).height()));
        auto* label = new ElidedLabel(title, brandFont(style::TypeScale::fieldLabel), BrandColor::secondary);
        // A fixed title width makes the values in all three rows start at the same x. Top
        // alignment keeps the title on the first line when the value wraps.
        label->setFixedWidth(style::Controls::settings.statusRowLabelWidth);
        label->setFixedHeight(line);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(m_value, 1);
        // The wrapped height depends on the width the layout finally gives the value, so each
        // resize recomputes it in eventFilter.
        m_value->installEventFilter(this);
        m_lineHeight = line;
    }
    void setStatus(const QString& value, BrandColor dot)
    {
        m_value->setText(value);
        m_dot = dot;
        // The value's minimum height follows its wrapped height at the current width and never
        // drops below one line. This keeps the layout from squeezing a multi-line value.
        m_value->setMinimumHeight(std::max(m_lineHeight, m_value->heightForWidth(m_value->width())));
        update();
    }
    QString value() const { return m_value->text(); }
    BrandColor dot() const { return m_dot; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_value && event->type() == QEvent::Resize) {
            const int needed = std::max(m_lineHeight, m_value->heightForWidth(m_value->width()));
            // The minimum is set only when it differs, so a resize that keeps the same wrap does
            // not start another layout pass.
            if (needed != m_value->minimumHeight()) {
                m_value->setMinimumHeight(needed);
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brandColor(m_dot, this));
        // On the first text line, 1 px above its centre.
        constexpr qreal dot = style::Controls::settings.statusDot;
        // x = 0 places the dot in the left margin that the constructor reserved. For example, with
        // a 16 px line and an 8 px dot, the top is paddingY + 3 and the centre is paddingY + 7,
        // one pixel above the line's centre at 8.
        painter.drawEllipse(QRectF(0, style::Spacing::statusRowPaddingY + m_lineHeight / 2.0 - dot / 2 - 1, dot, dot));
    }

private:
    ParagraphLabel* m_value;
    BrandColor m_dot = BrandColor::dotIdle;
    int m_lineHeight = 16;
};

class StatusCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rect is inset half a pixel so that the hairline, which is stroked centred on the
        // path, stays inside the widget's rect.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(brandColor(BrandColor::card, this));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        painter.drawPath(preparedRoundedRect(box, style::Radius::sheetSection));
    }
};

} // namespace

// Most phases map to a fixed sentence. unsupported wraps the phase's text in an iOS sentence, and
// unavailable shows that text unchanged. ready names the phone's OS label, or "USB" without a
// phone; for example, ready with no phone gives "Connected and ready (USB)".
QString deviceStatusLabel(const DevicePhase& phase, const std::optional<ConnectedPhone>& phone)
{
    using Kind = DevicePhase::Kind;
    switch (phase.kind) {
    case Kind::unsupported:
        return QStringLiteral("iOS ") + phase.text + QStringLiteral(" is not supported");
    case Kind::unavailable:
        return phase.text;
    case Kind::engineMissing:
        return QStringLiteral("Required app files are missing");
    case Kind::scanning:
    case Kind::connecting:
        return QStringLiteral("Scanning USB…");
    case Kind::noDevice:
        return QStringLiteral("No phone detected over USB");
    case Kind::usbRequired:
        return QStringLiteral("iPhone is on Wi-Fi only. Plug in a USB cable.");
    case Kind::reconnecting:
        return QStringLiteral("Reconnecting USB…");
    case Kind::needsTrust:
        return QStringLiteral("Waiting for Trust approval on the phone");
    case Kind::needsUnlock:
        return QStringLiteral("Phone is locked");
    case Kind::needsDeveloperMode:
        return QStringLiteral("Developer Mode is off");
    case Kind::needsAndroidCompanion:
        return QStringLiteral("No test location provider on the phone");
    case Kind::needsAndroidMockPermission:
        return QStringLiteral("Mock location app not selected");
    case Kind::ready:
        return QStringLiteral("Connected and ready (") + (phone ? phone->osVersionLabel() : QStringLiteral("USB")) +
               QStringLiteral(")");
    }
    // This line is reached only by a kind value outside the listed enumerators, since the switch
    // has no default.
    return QString();
}

// The child widgets are created without parents and are reparented when added to layouts. The
// detail box uses viewAtMost, so its view grows to at most 110 px tall and then scrolls inside
// fixed padding.
TroubleshootingSheet::TroubleshootingSheet(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_refresh(new RefreshCoalescer(this, [this] { refresh(); }))
    , m_diagnostic(new QWidget)
    , m_detail(new TextBox(style::TypeScale::diagnosticsText, TextBox::Sizing::viewAtMost, 110))
    , m_retry(
          new HoverableButton(QStringLiteral("Retry connection"), SecondaryButtonStyle{style::Buttons::sheetAction}))
    , m_guide(new HoverableButton(QStringLiteral("Setup guide"), SecondaryButtonStyle{style::Buttons::sheetAction}))
{
    setObjectName(QStringLiteral("troubleshootingSheet"));
    // Screen readers name the sheet by its title.
    setWindowTitle(QStringLiteral("Troubleshooting"));
    // Done closes the sheet by clearing the model's flag rather than hiding the sheet itself, so
    // the model stays the one source of whether the sheet is shown.
    auto* frame = new SheetFrame(580, [this] { m_model.setShowTroubleshootingSheet(false); });
    m_frame = frame;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    QVBoxLayout* body = frame->body();
    // The heading reuses windowTitle(), so the spoken name and the visible title are one string.
    body->addWidget(makeSheetHeader(SymbolName("stethoscope"), windowTitle(),
                                    QStringLiteral("Live status for your phone connection.")));
    body->addWidget(statusCard());
    // The section's layout is filled before m_diagnostic joins the body.
    fillDiagnosticSection();
    body->addWidget(m_diagnostic);
    body->addLayout(actionRow());
    connectActions();
    followModel();
    // A direct call rather than schedule, so the rows hold real values before the sheet is first
    // shown.
    refresh();
}

QWidget* TroubleshootingSheet::statusCard()
{
    auto* card = new StatusCard;
    card->setObjectName(QStringLiteral("statusCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(style::Spacing::statusListPaddingX, 0, style::Spacing::statusListPaddingX, 0);
    rows->setSpacing(0);
    const QString titles[] = {QStringLiteral("Phone"), QStringLiteral("iPhone USB support"),
                              QStringLiteral("Android USB bridge")};
    // A hairline goes between rows, never above the first: three rows and two hairlines. refresh()
    // relies on this index order: 0 is Phone, 1 is iPhone USB support and 2 is Android USB bridge.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            rows->addWidget(new Hairline);
        }
        m_rows[i] = new StatusRow(titles[i]);
        rows->addWidget(m_rows[i]);
    }
    return card;
}

void TroubleshootingSheet::fillDiagnosticSection()
{
    m_diagnostic->setObjectName(QStringLiteral("diagnosticSection"));
    auto* diagnostic = new QVBoxLayout(m_diagnostic);
    diagnostic->setContentsMargins(0, 0, 0, 0);
    diagnostic->setSpacing(style::Spacing::sectionItemGap);
    const QString detailTitle = QStringLiteral("Last diagnostic detail");
    diagnostic->addWidget(new SectionEyebrow(detailTitle));
    m_detail->setObjectName(QStringLiteral("diagnosticDetail"));
    // The box has no label of its own, so screen readers get the eyebrow's text as its name.
    m_detail->setName(detailTitle);
    diagnostic->addWidget(m_detail);
}

QHBoxLayout* TroubleshootingSheet::actionRow()
{
    auto* actions = new QHBoxLayout;
    actions->setSpacing(style::Spacing::buttonGap);
    m_retry->setObjectName(QStringLiteral("retryConnectionButton"));
    m_retry->setSymbol(SymbolName("arrow.clockwise"));
    m_guide->setObjectName(QStringLiteral("setupGuideButton"));
    m_guide->setSymbol(SymbolName("list.bullet.rectangle"));
    // The two share the row: secondary buttons fill their container's width.
    actions->addWidget(m_retry, 1);
    actions->addWidget(m_guide, 1);
    return actions;
}

void TroubleshootingSheet::connectActions()
{
    // Retry only asks the device poll to check again. The Phone row changes when phaseChanged
    // arrives and reaches refresh through the coalescer.
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_model.devicePoll().retryDeviceCheck(); });
    // The guide first closes this sheet, then resets onboarding to its welcome step before showing
    // it, so the guide always opens at its start.
    connect(m_guide, &QAbstractButton::clicked, this, [this] {
        m_model.setShowTroubleshootingSheet(false);
        m_model.phoneSetup().setOnboardingStep(OnboardingStep::welcome);
        m_model.phoneSetup().setShowOnboarding(true);
    });
}

void TroubleshootingSheet::followModel()
{
    // Each of these four signals is routed through the coalescer rather than straight to
    // refresh(). The coalescer calls the refresh lambda given in the constructor.
    connect(&m_model, &AppModel::technicalChanged, m_refresh, &RefreshCoalescer::schedule);
    for (auto signal : {&DevicePoll::phaseChanged, &DevicePoll::phoneChanged}) {
        connect(&m_model.devicePoll(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.androidToolsSetup(), &AndroidToolsSetup::androidToolsReadyChanged, m_refresh,
            &RefreshCoalescer::schedule);
}

HoverableButton* TroubleshootingSheet::doneButton() const
{
    // The cast holds because m_frame is only ever the SheetFrame made in the constructor.
    return static_cast<SheetFrame*>(m_frame)->doneButton();
}

void TroubleshootingSheet::refreshNow()
{
    // This lets callers have the rows current at once instead of waiting for a scheduled refresh.
    m_refresh->flush();
}

QStringList TroubleshootingSheet::rowValues() const
{
    // This collects each row's value text in m_rows order: Phone, iPhone USB support, Android USB
    // bridge.
    QStringList out;
    for (QWidget* row : m_rows) {
        out.append(static_cast<StatusRow*>(row)->value());
    }
    return out;
}

void TroubleshootingSheet::refresh()
{
    // The Phone dot shows success only in the ready phase. Every other phase, scanning included,
    // shows warning.
    const bool ready = m_model.devicePoll().phase().kind == DevicePhase::Kind::ready;
    static_cast<StatusRow*>(m_rows[0])->setStatus(
        deviceStatusLabel(m_model.devicePoll().phase(), m_model.devicePoll().phone()),
        ready ? BrandColor::success : BrandColor::warning);
    // The iPhone row reports only whether the engine is available; absence is a warning.
    const bool toolPresent = m_model.engine().isAvailable();
    static_cast<StatusRow*>(m_rows[1])->setStatus(toolPresent ? QStringLiteral("Installed and verified")
                                                              : QStringLiteral("Missing"),
                                                  toolPresent ? BrandColor::success : BrandColor::warning);
    const bool bridgePresent = m_model.androidEngine().isAvailable();
    // The Android bridge is optional: its absence is idle, never a warning.
    static_cast<StatusRow*>(m_rows[2])->setStatus(bridgePresent ? QStringLiteral("Detected")
                                                                : QStringLiteral("Not installed (optional)"),
                                                  bridgePresent ? BrandColor::success : BrandColor::dotIdle);
    const QString technical = m_model.technical();
    // An empty technical text hides the whole section. The text is still set, so a stale detail
    // never stays in the box.
    m_diagnostic->setVisible(!technical.isEmpty());
    m_detail->setText(technical);
}

} // namespace quillo
