/*
 * Builds the parts the library pages share. LibraryPage puts a PageCanvas into a resizable scroll
 * area and centres a width-capped column on it. LibraryHeader stacks a title and subtitle beside a
 * trailing layout. LibrarySearchField wraps a borderless QLineEdit in a frame, glyph and focus
 * ring that it paints itself, and re-emits the edit's text changes. EmptyLibraryCard lays out a
 * badge spacer, texts and one button, then paints the dashed card and the badge where the spacer
 * sits. NoMatchLine wraps a secondary-coloured label.
 */
#include "app/gui/library/library_page.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/glyph_button.h"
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
#include "app/gui/library/library_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Caps the column widget, so wide windows gain margins rather than longer lines.
constexpr int columnMaxWidth = style::Controls::library.columnMaximumWidth;

// The scroll area's content: the window background under the whole page, not only under the column.
class PageCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole canvas, so the margins beside a centred column show the window background
    // too.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), brandColor(BrandColor::windowBg, this));
    }
};

} // namespace

// The members are initialised in their declaration order, so m_columnWidget exists before m_column
// is built on it. The column widget has no parent until the canvas layout adopts it.
LibraryPage::LibraryPage(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_columnWidget(new QWidget)
    , m_column(new QVBoxLayout(m_columnWidget))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("libraryScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls by wheel and follows the focused control; the area itself offers a keyboard nothing.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The canvas is stretched to the viewport, which lets the stretches around the column centre
    // it.
    m_scroll->setWidgetResizable(true);
    // The column shrinks with the window instead of scrolling sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* canvas = new PageCanvas;
    auto* row = new QHBoxLayout(canvas);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The column's factor of 1000 takes almost all the width until it reaches its maximum. The two
    // stretches then share the rest equally: a 1200 viewport with an 800 maximum leaves 200 on
    // each side.
    row->addStretch(1);
    row->addWidget(m_columnWidget, 1000);
    row->addStretch(1);
    m_columnWidget->setObjectName(QStringLiteral("libraryColumn"));
    m_columnWidget->setMaximumWidth(columnMaxWidth);
    m_columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setContentsMargins(style::Spacing::libraryPaddingX, style::Spacing::libraryTop,
                                 style::Spacing::libraryPaddingX, style::Spacing::libraryBottom);
    m_column->setSpacing(spacing);
    // With AlignTop, content shorter than the viewport stays packed at the top instead of
    // spreading out.
    m_column->setAlignment(Qt::AlignTop);
    // The canvas is handed over once its layout is complete, and the scroll area then owns it.
    m_scroll->setWidget(canvas);
    // The slim indicator in place of the arrowed stock bar, over the page in both appearances.
    new ScrollIndicator(m_scroll);
}

LibraryHeader::LibraryHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_trailing(new QHBoxLayout)
{
    // The texts take stretch 1, so the trailing stack keeps its own width at the right.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::libraryHeaderTextGap);
    auto* titleLabel = new ParagraphLabel(title, brandFont(style::TypeScale::pageTitle), BrandColor::text);
    titleLabel->setObjectName(QStringLiteral("libraryTitle"));
    // Marks the title as a heading for screen readers.
    titleLabel->setAccessibleRole(QAccessible::Heading);
    auto* subtitleLabel =
        new ParagraphLabel(subtitle, brandFont(style::TypeScale::pageSubtitle), BrandColor::secondary);
    subtitleLabel->setObjectName(QStringLiteral("librarySubtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    // Room for the trailing stack: its spacing on both sides of a flexible space at its narrowest.
    row->addSpacing(style::Spacing::libraryHeaderTrailingRoom);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(0);
    row->addLayout(m_trailing);
    // A trailing control shorter than the two texts sits level with the title.
    row->setAlignment(m_trailing, Qt::AlignTop);
}

LibrarySearchField::LibrarySearchField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new GlyphButton(GlyphLook::inField, SymbolName("xmark.circle.fill"), 12.5, BrandColor::secondary, this))
{
    setObjectName(QStringLiteral("librarySearchField"));
    // A fixed height that can still grow sideways with the column.
    setFixedHeight(style::TextFields::librarySearch.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The text starts after the glyph's whole pixels.
    row->setContentsMargins(style::Spacing::searchFieldPaddingX + int(style::Controls::library.searchGlyph) +
                                style::Spacing::searchFieldGlyphGap,
                            0, style::Spacing::searchFieldPaddingX, 0);
    row->setSpacing(style::Spacing::searchFieldItemGap);
    m_edit->setObjectName(QStringLiteral("libraryFilterEdit"));
    m_edit->setFrame(false);
    m_edit->setFont(brandFont(style::TypeScale::filterField));
    m_edit->setPlaceholderText(placeholder);
    // The field has no label of its own: its prompt names it for screen readers.
    m_edit->setAccessibleName(placeholder);
    // QLineEdit's built-in clear button is turned off because m_clear takes its place.
    m_edit->setClearButtonEnabled(false);
    row->addWidget(m_edit, 1);
    m_clear->setObjectName(QStringLiteral("libraryFilterClear"));
    m_clear->setHelp(QStringLiteral("Clear"));
    // Hidden at first; the textChanged handler shows it once there is text.
    m_clear->setVisible(false);
    row->addWidget(m_clear);
    // The ring follows the edit's focus, which the field's own paint reads.
    m_edit->installEventFilter(this);
    applyColors();
    // QLineEdit emits textChanged for setText as well as for typing, so text set by code also
    // updates the clear button and reaches listeners.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    // Clearing emits textChanged with an empty string, which hides the button. Focus goes back to
    // the edit so the user can keep typing.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_edit->clear();
        m_edit->setFocus();
    });
}

void LibrarySearchField::setPlaceholder(const QString& placeholder)
{
    m_edit->setPlaceholderText(placeholder);
    // The field has no label of its own: its prompt names it for screen readers.
    m_edit->setAccessibleName(placeholder);
}

// Reads straight from the edit; the field keeps no copy of its own.
QString LibrarySearchField::text() const
{
    return m_edit->text();
}

void LibrarySearchField::setText(const QString& text)
{
    m_edit->setText(text);
}

void LibrarySearchField::applyColors()
{
    // Only the colours that differ from the window's palette are set, so the rest keeps following it.
    QPalette palette = m_edit->palette();
    // A transparent base lets the surface this field paints show through the frameless edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, brandColor(BrandColor::text, this));
    palette.setColor(QPalette::PlaceholderText, brandColor(BrandColor::tertiary, this));
    m_edit->setPalette(palette);
}

// follow reports whether the edit's keyboard-focus state changed, and only then is the ring
// repainted. The event is never consumed.
bool LibrarySearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && m_editFocus.follow(event)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void LibrarySearchField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The edit's palette holds fixed brand colours, so they are resolved again whenever this
    // widget's palette changes.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void LibrarySearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(preparedRoundedRect(box, style::Radius::field), brandColor(BrandColor::surface, this));
    painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    // Inset by half a pixel so the hairline lands on whole pixels. The radius shrinks by the same
    // half so the border stays concentric with the fill.
    painter.drawPath(preparedRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::field - 0.5));
    constexpr qreal glyph = style::Controls::library.searchGlyph;
    // Drawn at the same padding where the layout's left margin starts, which is why that margin
    // adds the glyph's width and gap.
    paintSymbol(painter, QRectF(style::Spacing::searchFieldPaddingX, 0, glyph, height()), SymbolName("magnifyingglass"),
                glyph, brandColor(BrandColor::secondary, this));
    if (m_editFocus.shown()) {
        paintFocusRing(painter, this, focusRingPath(box, style::Radius::field));
    }
}

// The action button is created without a parent; the layout adopts it as a child of the card.
EmptyLibraryCard::EmptyLibraryCard(SymbolName icon, const QString& title, const QString& message,
                                   const QString& actionTitle, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
    , m_button(new HoverableButton(actionTitle, PrimaryButtonStyle{true, style::Buttons::emptyLibraryAction}))
{
    setObjectName(QStringLiteral("emptyLibraryCard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, style::Spacing::emptyLibraryPaddingY, 0, style::Spacing::emptyLibraryPaddingY);
    stack->setSpacing(style::Spacing::emptyLibraryGap);

    // The badge is painted by the card; this spacer keeps its room.
    auto* badge = new QWidget;
    badge->setFixedSize(style::Controls::library.emptyBadge, style::Controls::library.emptyBadge);
    badge->setObjectName(QStringLiteral("emptyLibraryBadge"));
    // The spacer lets clicks pass through to the card.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(badge, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(style::Spacing::emptyLibraryTextGap);
    auto* titleLabel = new ParagraphLabel(title, brandFont(style::TypeScale::emptyStateTitle), BrandColor::text);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setObjectName(QStringLiteral("emptyLibraryTitle"));
    titleLabel->setAccessibleRole(QAccessible::Heading);
    auto* messageLabel =
        new ParagraphLabel(message, brandFont(style::TypeScale::emptyStateMessage), BrandColor::secondary, 2);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setMaximumWidth(style::Controls::library.emptyMessageMaxWidth);
    messageLabel->setObjectName(QStringLiteral("emptyLibraryMessage"));
    texts->addWidget(titleLabel);
    // Centred by stretches rather than alignment, so the message keeps its height-for-width and wraps.
    auto* messageRow = new QHBoxLayout;
    messageRow->addStretch(1);
    // Expanding inside stretches, so the label can narrow to fit and wrap, while the 1000 factor
    // gives it nearly all of the row.
    messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    messageRow->addWidget(messageLabel, 1000);
    messageRow->addStretch(1);
    texts->addLayout(messageRow);
    stack->addLayout(texts);
    stack->addSpacing(style::Spacing::emptyLibraryActionExtra);
    m_button->setObjectName(QStringLiteral("emptyLibraryAction"));
    stack->addWidget(m_button, 0, Qt::AlignHCenter);
    // A click is re-emitted as the card's own actionTriggered signal.
    connect(m_button, &QAbstractButton::clicked, this, &EmptyLibraryCard::actionTriggered);

    // paintEvent reads this spacer's geometry to place the badge.
    m_badge = badge;
}

void EmptyLibraryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the hairline dashes crisp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(preparedRoundedRect(box, style::Radius::emptyState),
                     withOpacity(brandColor(BrandColor::surface, this), 0.5));
    QPen dashed(withOpacity(brandColor(BrandColor::borderStrong, this), 0.6), style::Stroke::hairline);
    // Dashes of 6 and gaps of 5, measured in units of the pen's width.
    dashed.setDashPattern({6, 5});
    painter.setPen(dashed);
    painter.drawPath(preparedRoundedRect(box, style::Radius::emptyState));

    // The spacer is a direct child of the card, so its geometry is already in the card's
    // coordinates.
    const QRectF badge = QRectF(m_badge->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    painter.setBrush(brandColor(BrandColor::surface, this));
    painter.drawEllipse(badge);
    paintSymbol(painter, badge, m_icon, 26, brandColor(BrandColor::text, this));
}

NoMatchLine::NoMatchLine(QWidget* parent)
    : QWidget(parent)
    , m_label(new ParagraphLabel(QString(), brandFont(style::TypeScale::noMatch), BrandColor::secondary))
{
    setObjectName(QStringLiteral("libraryNoMatch"));
    auto* box = new QVBoxLayout(this);
    // The top margin sets the line a little below the search field above it.
    box->setContentsMargins(0, style::Spacing::noMatchTop, 0, 0);
    box->addWidget(m_label);
}

// The line starts empty; the owning page sets the message.
void NoMatchLine::setText(const QString& text)
{
    m_label->setText(text);
}

QString NoMatchLine::text() const
{
    return m_label->text();
}

} // namespace quillo
