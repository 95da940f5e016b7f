/*
 * Popover content for entering coordinates: a heading, a line edit, a hidden error line and Cancel
 * and Jump buttons in a fixed-width column. Return or Jump parses the text with
 * Geocoder::parseCoordinate. On success it picks the coordinate, increments the map-focus counter
 * and asks to close; on failure it shows the error line and turns the field's border to the error
 * colour. heightChanged fires only when the error state flips, so the host can refit the bubble.
 * The field's rounded background and focus ring are painted by this widget behind the transparent
 * edit, and an event filter tracks the edit's focus.
 */
#include "app/gui/workspace/inspectors/coordinate_jump.h"

#include "app/core/appmodel/place_choice.h"
#include "app/core/model/geocoder.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {
namespace {

// The symbol and the sentence of a refused text, in the error colour.
class ErrorLine : public QWidget, public PaintedText {
public:
    ErrorLine(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        readPaintedTexts();
        // The card's width is fixed, so whether the sentence needs a second line is known now.
        const QFontMetrics metrics(brandFont(style::TypeScale::fieldError));
        // The text's width is the card width less the popover padding and the inset on both sides,
        // less the indent that leaves room for the symbol.
        const int room = style::Controls::panels.coordinateJumpCardWidth -
                         2 * (Popover::padding + style::Spacing::coordinateJumpInset) - kTextLeft;
        const bool fits = metrics.horizontalAdvance(text) <= room;
        // One line spacing when the sentence fits in that width and two otherwise, plus fixed
        // slack.
        setFixedHeight((fits ? 1 : 2) * metrics.lineSpacing() + style::Controls::panels.coordinateErrorSlack);
    }

    QString spokenText() const override { return m_text; }
    // A refused entry is said at once.
    QAccessible::Role spokenRole() const override { return QAccessible::AlertMessage; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = ColorRef(BrandColor::error).resolve(this);
        const int line = QFontMetrics(brandFont(style::TypeScale::fieldError)).lineSpacing();
        paintSymbol(painter, QRectF(0, 0, 14, line + 2), SymbolName("exclamationmark.circle"), 12, color);
        painter.setFont(brandFont(style::TypeScale::fieldError));
        painter.setPen(color);
        // Starts right of the symbol at kTextLeft and wraps within the remaining width.
        painter.drawText(QRectF(kTextLeft, 0, width() - kTextLeft, height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

private:
    static constexpr int kTextLeft = style::Controls::panels.coordinateErrorIndent;
    QString m_text;
};

} // namespace

CoordinateJump::CoordinateJump(PlaceChoice& choice, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_choice(choice)
{
    setObjectName(QStringLiteral("coordinateJump"));
    // The popover's bubble pads the card; the inset here adds to its padding.
    setFixedWidth(style::Controls::panels.coordinateJumpCardWidth - 2 * Popover::padding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(style::Spacing::coordinateJumpInset, style::Spacing::coordinateJumpInset,
                              style::Spacing::coordinateJumpInset, style::Spacing::coordinateJumpInset);
    stack->setSpacing(style::Spacing::coordinateJumpSectionGap);
    addHeading(*stack);
    addField(*stack, text);
    // Made at once and hidden, so a failed parse only changes visibility and height.
    m_errorLine = new ErrorLine(QStringLiteral("Enter valid coordinates like 35.6595, 139.7004"), this);
    m_errorLine->setObjectName(QStringLiteral("coordinateError"));
    m_errorLine->hide();
    stack->addWidget(m_errorLine);
    addButtons(*stack);
}

void CoordinateJump::addHeading(QVBoxLayout& stack)
{
    auto* heading = new QVBoxLayout;
    heading->setSpacing(style::Spacing::coordinateJumpHeadingGap);
    auto* title = new ElidedLabel(QStringLiteral("Jump to coordinates"), brandFont(style::TypeScale::popoverTitle),
                                  BrandColor::text, this);
    title->setAccessibleRole(QAccessible::Heading);
    heading->addWidget(title);
    auto* detail = new ParagraphLabel(QStringLiteral("Paste latitude and longitude, or a Google or Apple Maps link."),
                                      brandFont(style::TypeScale::popoverDetail), BrandColor::secondary, 0, this);
    // The popover has a fixed width, so the text's two lines are known before it is laid out.
    // Two lines at this fixed width; reserved so that the popover's first layout pass already leaves room.
    detail->setMinimumHeight(2 * QFontMetrics(brandFont(style::TypeScale::popoverDetail)).lineSpacing() +
                             style::Controls::panels.coordinateDetailSlack);
    heading->addWidget(detail);
    stack.addLayout(heading);
}

void CoordinateJump::addField(QVBoxLayout& stack, const QString& text)
{
    // Starts with the given text: the selection's coordinates, or empty from the empty card.
    m_field = new QLineEdit(text, this);
    m_field->setObjectName(QStringLiteral("coordinateField"));
    m_field->setPlaceholderText(QStringLiteral("35.6595, 139.7004"));
    m_field->setFont(monoFont(style::TypeScale::coordinateField));
    m_field->setFrame(false);
    m_field->setFixedHeight(style::TextFields::coordinate.height);
    // The side margins of 11 keep the text off the painted rounded edge, which paintEvent's focus
    // ring also relies on.
    m_field->setTextMargins(11, 0, 11, 0);
    // The rounded field is painted behind a transparent edit.
    QPalette clear = m_field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    // A field without a label of its own: the popover's title names it for screen readers.
    m_field->setAccessibleName(QStringLiteral("Jump to coordinates"));
    // Lets eventFilter see the field's focus events so the ring can be repainted.
    m_field->installEventFilter(this);
    // Return in the field runs the same jump as the Jump button.
    connect(m_field, &QLineEdit::returnPressed, this, &CoordinateJump::jump);
    stack.addWidget(m_field);
}

void CoordinateJump::addButtons(QVBoxLayout& stack)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(style::Spacing::coordinateJumpButtonGap);
    buttons->addStretch(1);
    auto* cancel = new HoverableButton(QStringLiteral("Cancel"), MiniButtonStyle{false}, this);
    cancel->setObjectName(QStringLiteral("coordinateCancel"));
    auto* go = new HoverableButton(QStringLiteral("Jump"), MiniButtonStyle{true}, this);
    go->setObjectName(QStringLiteral("coordinateJumpButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    stack.addLayout(buttons);
    // Cancel only asks to close; the selection and the map are left unchanged.
    connect(cancel, &QAbstractButton::clicked, this, &CoordinateJump::closeRequested);
    connect(go, &QAbstractButton::clicked, this, &CoordinateJump::jump);
}

QSize CoordinateJump::sizeHint() const
{
    // Uses the layout's height for the current width when it supports height-for-width, otherwise
    // its plain size hint; the width stays fixed.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : layout()->totalSizeHint().height();
    return {width(), height};
}

void CoordinateJump::jump()
{
    const std::optional<Coordinate> coordinate = Geocoder::parseCoordinate(m_field->text());
    if (!coordinate) {
        // Only the popover reports it: the selection and the map stay as they were.
        setError(true);
        return;
    }
    m_choice.pick(*coordinate);
    // Incremented rather than set, so each successful jump changes the counter, even when the same
    // place is entered twice.
    m_choice.setMapFocus(m_choice.mapFocus() + 1);
    setError(false);
    // The error is cleared before closing, so a reused widget would not open in the error state.
    Q_EMIT closeRequested();
}

void CoordinateJump::setError(bool error)
{
    // Compared before storing: a second failed attempt keeps m_error true and emits no
    // heightChanged, so the popover is not refitted needlessly.
    const bool changed = m_error != error;
    m_error = error;
    m_errorLine->setVisible(error);
    // Repaints so the field's border switches between the error colour and the plain one.
    update();
    if (changed) {
        Q_EMIT heightChanged();
    }
}

void CoordinateJump::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape =
        preparedRoundedRect(QRectF(m_field->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::coordinateField);
    painter.fillPath(shape, ColorRef(BrandColor::surface).resolve(this));
    painter.strokePath(
        shape, QPen(ColorRef(m_error ? BrandColor::error : BrandColor::border).resolve(this), style::Stroke::hairline));
    // The ring is painted under the edit, whose palette base was made transparent.
    if (m_fieldFocus.shown()) {
        // Beneath the edit, whose ground is clear and whose text keeps 11 from the edges.
        paintFocusRing(painter, this, focusRingPath(QRectF(m_field->geometry()), style::Radius::coordinateField));
    }
}

bool CoordinateJump::eventFilter(QObject* watched, QEvent* event)
{
    // Only the field's events count; a repaint happens when follow reports that the ring state
    // changed.
    if (watched == m_field && m_fieldFocus.follow(event)) {
        update();
    }
    // The event always passes on to the base class, so the filter never consumes anything.
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
