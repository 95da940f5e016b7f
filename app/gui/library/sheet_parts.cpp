/*
 * Provides building blocks shared by sheets: a fixed-width frame with a body layout and a Done
 * button, a header with an optional icon over a wrapped title and subtitle, and a read-only box
 * for long plain text. SheetFrame turns the default action key into a Done click while Done is
 * enabled. TextBox wraps a QPlainTextEdit fitted with a scroll indicator and paints its own
 * rounded surface and outline behind the transparent view. It adds a focus ring while its
 * keyboard-focus tracker says so.
 */
#include "app/gui/library/sheet_parts.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/cover_layer.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/scroll_indicator.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

SheetFrame::SheetFrame(int width, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout)
    , m_done(new HoverableButton(QStringLiteral("Done"), PrimaryButtonStyle{true, style::Buttons::sheetDone}))
{
    setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(style::Spacing::sheetPadding, style::Spacing::sheetPadding, style::Spacing::sheetPadding,
                              style::Spacing::sheetPadding);
    outer->setSpacing(style::Spacing::sheetSectionGap);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The body uses the same gap as the outer column, so its sections and the Done row below are
    // spaced alike.
    m_body->setSpacing(style::Spacing::sheetSectionGap);
    outer->addLayout(m_body);
    auto* closing = new QHBoxLayout;
    // The leading stretch pushes Done to the right edge.
    closing->addStretch(1);
    m_done->setObjectName(QStringLiteral("sheetDoneButton"));
    closing->addWidget(m_done);
    outer->addLayout(closing);
    // The callback is moved into the lambda. A null onDone leaves Done clickable but doing
    // nothing.
    connect(m_done, &QAbstractButton::clicked, this, [onDone = std::move(onDone)] {
        if (onDone) {
            onDone();
        }
    });
    // The frame itself takes no focus: Return reaches it from whichever of its controls has the focus.
}

void SheetFrame::keyPressEvent(QKeyEvent* event)
{
    // With Done disabled, the key goes to QWidget's handler, which ignores it, so it travels on to
    // the parent.
    if (isDefaultActionKey(event) && m_done->isEnabled()) {
        m_done->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* makeSheetHeader(std::optional<SymbolName> icon, const QString& title, const QString& subtitle)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sheetHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::Spacing::sheetHeaderGap);
    // Without an icon, the texts start at the header's left edge.
    if (icon) {
        row->addWidget(new IconChip(*icon, BrandColor::text, 44), 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::sheetTitleGap);
    auto* titleLabel = new ParagraphLabel(title, brandFont(style::TypeScale::sheetTitle), BrandColor::text);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    // Marks the title as a heading for accessibility tools.
    titleLabel->setAccessibleRole(QAccessible::Heading);
    auto* subtitleLabel =
        new ParagraphLabel(subtitle, brandFont(style::TypeScale::sheetSubtitle), BrandColor::secondary);
    subtitleLabel->setObjectName(QStringLiteral("sheetSubtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // Spare height (a wrapped subtitle measured before its width is known) goes below the texts.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return header;
}

namespace {

// The text view, with room kept at its right edge for the scroll indicator when the padding stays put.
class BoxEdit final : public QPlainTextEdit {
public:
    explicit BoxEdit(QWidget* parent)
        : QPlainTextEdit(parent)
    {}
    // The right viewport margin keeps the text clear of the indicator strip. It is used only for
    // the viewAtMost sizing.
    void keepIndicatorRoom(int room) { setViewportMargins(0, 0, room, 0); }
};

// The scroll indicator's strip: the handle stays clear of the text beside it.
constexpr int indicatorRoom = style::Controls::scrollIndicator.width;

} // namespace

TextBox::TextBox(const style::TextRole& role, Sizing sizing, int height, QWidget* parent)
    : QWidget(parent)
{
    auto* edit = new BoxEdit(this);
    m_edit = edit;
    auto* box = new QVBoxLayout(this);
    m_edit->setReadOnly(true);
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFont(monoFont(role));
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The indicator is parented to the view, which owns it.
    new ScrollIndicator(m_edit);
    if (sizing == Sizing::viewAtMost) {
        // The padding is the box's, outside the view; the indicator takes the strip between text and padding.
        box->setContentsMargins(padding, padding, padding - indicatorRoom, padding);
        edit->keepIndicatorRoom(indicatorRoom);
        m_edit->document()->setDocumentMargin(0);
        // The view never grows past height but may be shorter when the text is short.
        m_edit->setMaximumHeight(height);
    } else {
        // Inside the 1 px outline; the document's own margin is the padding, so it scrolls with the text.
        box->setContentsMargins(1, 1, 1, 1);
        // With a padding p, the text sits 1 px outline margin plus p - 1 document margin, p in
        // all, from the outer edge. The margin scrolls with the text.
        m_edit->document()->setDocumentMargin(padding - 1);
        // A fixed height: longer text scrolls inside the view.
        setFixedHeight(height);
    }
    box->addWidget(m_edit);
    // Watches the view's events so that focus changes on it can repaint this widget.
    m_edit->installEventFilter(this);
    applyColors();
}

void TextBox::setName(const QString& name)
{
    m_edit->setAccessibleName(name);
}

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    // Repaints only when follow returns true for an event on the view. The event is never consumed
    // here.
    if (watched == m_edit && m_keyboardFocus.follow(event)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextBox::setShrinksTo(int minimumHeight)
{
    // Capped at maximumHeight, so a fixed-height box keeps its height: after setFixedHeight(120),
    // setShrinksTo(200) gives a minimum of 120.
    setMinimumHeight(std::min(minimumHeight, maximumHeight()));
}

void TextBox::setText(const QString& text)
{
    // Plain text: error texts and notices are shown exactly as they are.
    if (m_edit->toPlainText() != text) {
        m_edit->setPlainText(text);
    }
}

QString TextBox::text() const
{
    return m_edit->toPlainText();
}

void TextBox::applyColors()
{
    QPalette palette = m_edit->palette();
    // A transparent base and a non-filling viewport let the surface painted in paintEvent show
    // through behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, brandColor(BrandColor::secondary, this));
    m_edit->setPalette(palette);
    m_edit->viewport()->setAutoFillBackground(false);
}

void TextBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The text colour is read again from brandColor after a palette change, so it follows a
        // theme switch.
        applyColors();
    }
}

void TextBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a stroke centred on the edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(brandColor(BrandColor::surface, this));
    painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    painter.drawPath(preparedRoundedRect(box, style::Radius::field));
    if (m_keyboardFocus.shown()) {
        // The ring path is built from the full rect, not the inset one.
        paintFocusRing(painter, this, focusRingPath(QRectF(rect()), style::Radius::field));
    }
}

} // namespace quillo
