/*
 * Builds the map's search column: a rounded field with a magnifying glass, a clear button and a
 * spinner, and under it either a card of result rows or a one-line notice when nothing was found.
 * The state lives in MapSearch and PlaceChoice; refresh() reads them, rebuilds the rows only when
 * the result ids change, lays everything out with place() and emits heightChanged so the owner can
 * resize the column. Typing, Escape, Return and focus changes in the field reach MapSearch through
 * the event filter. Rows paint their own hover fill and focus ring cut to the card shape that
 * place() hands them, and a CardOutline widget raised above them strokes the card's edge.
 */
#include "app/gui/workspace/search_column.h"

#include "app/core/appmodel/place_choice.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/cover_layer.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/spinner.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/floating_chrome.h"
#include "app/gui/workspace/overlay_button.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace quillo {

namespace {

constexpr style::MapSearchMetrics kSearch = style::Controls::mapSearch;
constexpr int kFieldHeight = kSearch.fieldHeight;
constexpr int kGap = style::Spacing::searchResultsGap;
constexpr qreal kRowInsetY = kSearch.rowInsetY;
constexpr qreal kNoticeInsetY = kSearch.noticeInsetY;
constexpr qreal kNoticeSymbol = kSearch.noticeSymbol;
constexpr qreal kCardRadius = style::Radius::searchResults;

QString searchEmptyNotice()
{
    // The same text is painted by paintEvent and spoken through spokenParts, so both stay the
    // same.
    return QStringLiteral("No places found — try typing lat, lon");
}

} // namespace

int searchResultRowHeight()
{
    // The title and the subtitle 1.5 apart, inset 8 above and below; whole pixels, so the rows' edges and the
    // hairlines between them fall on device pixels.
    const qreal title = QFontMetricsF(brandFont(style::TypeScale::searchResultTitle)).height();
    const qreal subtitle = QFontMetricsF(brandFont(style::TypeScale::searchResultSubtitle)).height();
    // With line heights of, say, 17.2 and 14.6 and insets of 8, the sum 49.3 rounds to a 49-px
    // row.
    return int(std::lround(kRowInsetY + title + 1.5 + subtitle + kRowInsetY));
}

qreal searchNoticeHeight()
{
    const qreal line = QFontMetricsF(brandFont(style::TypeScale::searchPrompt)).height();
    // The symbol may be taller than a text line; the larger of the two sets the notice's height so
    // neither overhangs.
    return kNoticeInsetY + std::max(line, kNoticeSymbol) + kNoticeInsetY;
}

namespace {

QPainterPath cardShape(const QRectF& card)
{
    // One path serves the card fill, the rows' clipping and, inset by half a pixel, the outline.
    return preparedRoundedRect(card, kCardRadius);
}

// Strokes the result card's outline above the rows (which paint their own hover fills), taking no clicks.
class CardOutline final : public QWidget {
public:
    explicit CardOutline(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("searchCardOutline"));
        // It lies above the rows, so it must let the mouse through or the rows would never see
        // hover or clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintFloatingOutline(painter, cardShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), this);
    }
};

} // namespace

SearchResultRow::SearchResultRow(const Place& place, QWidget* parent)
    : FocusableButton(parent)
    , m_place(place)
{
    setObjectName(QStringLiteral("searchResultRow"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(searchResultRowHeight());
    setToolTip(QString()); // outside text is painted, never interpreted
    // The painted lines, for screen readers (plain text, as painted).
    setAccessibleName(place.title);
    setAccessibleDescription(place.subtitle);
}

void SearchResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_hovering) {
        QPainterPath row;
        row.addRect(QRectF(rect()));
        // The hover fill is cut to the card so the first and last rows do not spill past its
        // rounded corners; before place() gives a shape, the whole row is filled.
        painter.fillPath(m_cardShape.isEmpty() ? row : row.intersected(m_cardShape),
                         brandColor(BrandColor::selected, this));
    }
    const qreal left = 12;
    paintSymbol(painter, QRectF(left, 0, 14, height()), SymbolName("mappin.circle.fill"), 14,
                withOpacity(brandColor(BrandColor::accent, this), 0.85));
    // A 12-px margin, the 14-px pin and a 9-px gap put the text at x = 35, ending 12 px before the
    // right edge.
    const qreal textLeft = left + 14 + 9;
    const qreal textWidth = width() - textLeft - 12;
    const QFont titleFont = brandFont(style::TypeScale::searchResultTitle);
    const QFont subtitleFont = brandFont(style::TypeScale::searchResultSubtitle);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const qreal block = titleMetrics.height() + 1.5 + subtitleMetrics.height();
    // Centres the two lines as one block, matching the even insets used in
    // searchResultRowHeight().
    const qreal top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(brandColor(BrandColor::text, this));
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_place.title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(brandColor(BrandColor::secondary, this));
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 1.5, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(m_place.subtitle, Qt::ElideRight, textWidth));
    // The ring keeps to the row as the hover fill does, cut by the card's rounded corners; along the card's edge it
    // runs inside the outline drawn over the rows.
    QPainterPath ring;
    ring.addRect(focusRingRect(QRectF(rect())));
    if (!m_cardShape.isEmpty()) {
        const QRectF card = m_cardShape.boundingRect();
        // Shrinking the card by 2 px and its radius by 2 keeps the ring's corners concentric with
        // the card's, an even distance inside the outline.
        ring = ring.intersected(preparedRoundedRect(card.adjusted(2, 2, -2, -2), kCardRadius - 2));
    }
    paintKeyboardFocus(painter, ring);
}

void SearchResultRow::setCardShape(const QPainterPath& shape)
{
    // The shape is in this row's coordinates; place() shifts the column's card path by the row's
    // top.
    m_cardShape = shape;
    update();
}

void SearchResultRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    FocusableButton::enterEvent(event);
}

void SearchResultRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    FocusableButton::leaveEvent(event);
}

SearchColumn::SearchColumn(PlaceChoice& choice, MapSearch& search, QWidget* parent)
    : QWidget(parent)
    , m_choice(choice)
    , m_search(search)
{
    setObjectName(QStringLiteral("searchColumn"));
    readPaintedTexts();
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setFont(brandFont(style::TypeScale::searchField));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_field->palette();
    // A transparent base lets the chrome painted by the column show through the frameless edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
    // The filter sees the field's key and focus events before QLineEdit handles them.
    m_field->installEventFilter(this);
    // textEdited, unlike textChanged, fires only for user edits, so refresh() copying the query
    // back with setText does not loop into setQuery.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_search.setQuery(text); });

    OverlayButton::Look look;
    look.symbol = SymbolName("xmark.circle.fill");
    look.symbolSize = 13;
    look.foreground = ColorRef(BrandColor::secondary, 0.65);
    look.fixedSize = QSizeF(kSearch.clearButton, kSearch.clearButton);
    m_clear = new OverlayButton(look, this);
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    // The field is not emptied here: MapSearch changes, and refresh() copies its empty query back.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_search.clear(); });

    m_cardOutline = new CardOutline(this);
    m_cardOutline->hide();

    m_spinner = new Spinner(16, BrandColor::secondary, this);
    m_spinner->setObjectName(QStringLiteral("searchProgress"));
    m_spinner->hide();

    connect(&m_search, &MapSearch::changed, this, &SearchColumn::refresh);
    // MapSearch can ask for the field's focus or to drop it; dropping is done only while the field
    // actually holds focus.
    connect(&m_search, &MapSearch::focusRequested, this, [this](bool focused) {
        if (focused) {
            m_field->setFocus(Qt::OtherFocusReason);
        } else if (m_field->hasFocus()) {
            m_field->clearFocus();
        }
    });
    connect(&m_choice, &PlaceChoice::sectionChanged, this, &SearchColumn::refresh);
    refresh();
}

void SearchColumn::focusFromShortcut()
{
    // An already focused field gets no new FocusIn, so the focus state is told directly that the
    // keyboard arrived and the field is repainted; either way the text is selected so typing
    // replaces the query.
    if (m_field->hasFocus()) {
        m_fieldFocus.keyboardArrived();
        update(fieldRect().toAlignedRect());
    } else {
        m_field->setFocus(Qt::ShortcutFocusReason);
    }
    m_field->selectAll();
}

bool SearchColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_search.escape();
            // Consumed so neither the line edit nor any ancestor acts on the same Escape.
            return true;
        }
        // The line edit's returnPressed fires with any modifier held; Ctrl+Return and the like are other commands.
        if (event->type() == QEvent::KeyPress && isDefaultActionKey(static_cast<QKeyEvent*>(event))) {
            m_search.chooseFirst();
            return true;
        }
        // When follow() reports that the event changed the field's focus state, the field's area
        // is repainted and MapSearch learns whether the field now holds focus.
        if (m_fieldFocus.follow(event)) {
            update(fieldRect().toAlignedRect());
            m_search.setFocused(event->type() == QEvent::FocusIn);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchColumn::refresh()
{
    // The prompt follows the app section; refresh() also runs on every sectionChanged.
    m_field->setPlaceholderText(m_choice.section() == AppSection::route ? QStringLiteral("Search stop or lat, lon")
                                                                        : QStringLiteral("Search place or lat, lon"));
    // The field has no label of its own: its prompt names it for screen readers.
    m_field->setAccessibleName(m_field->placeholderText());
    // Compared first because setText moves the cursor to the end and drops any selection while the
    // user is typing.
    if (m_field->text() != m_search.query()) {
        m_field->setText(m_search.query());
    }
    applyFieldColors();
    // The clear button and the spinner share one spot: the spinner while a search runs, the clear
    // button only when a query exists and none is running.
    m_clear->setVisible(!m_search.searching() && !m_search.query().isEmpty());
    m_spinner->setVisible(m_search.searching());

    // Rows follow the results by identity; rebuilt when the list changes.
    bool same = m_rows.size() == m_search.results().size();
    // Rows match only when the ids agree in the same order: results going from [a, b] to [a, c]
    // rebuild every row, while the same ids keep the existing rows and their hover and focus.
    for (qsizetype i = 0; same && i < m_rows.size(); ++i) {
        same = m_rows[i]->place().id == m_search.results()[i].id;
    }
    if (!same) {
        // A row may be the one whose click led here: it goes once its signal has returned.
        for (SearchResultRow* row : std::as_const(m_rows)) {
            row->hide();
            row->deleteLater();
        }
        m_rows.clear();
        for (const Place& place : m_search.results()) {
            auto* row = new SearchResultRow(place, this);
            // The place is captured by value, so a click chooses the place that row shows even
            // after the results list has changed.
            connect(row, &QAbstractButton::clicked, this, [this, place] { m_search.choose(place); });
            row->show();
            m_rows.append(row);
        }
    }
    // std::exchange stores the new value and returns the old one, so screen readers are told only
    // when the notice appears or disappears.
    if (std::exchange(m_notice, m_search.showsEmptyNotice()) != m_notice) {
        announceParts(this);
    }
    place();
    update();
    // Emitted on every refresh, even when the height is unchanged, so the owner can place the
    // column again.
    Q_EMIT heightChanged();
}

void SearchColumn::applyFieldColors()
{
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, brandColor(BrandColor::text, this));
    palette.setColor(QPalette::PlaceholderText, brandColor(BrandColor::tertiary, this));
    if (palette != m_field->palette()) {
        m_field->setPalette(palette);
    }
}

void SearchColumn::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyFieldColors(); // the typed text follows the appearance
    }
    QWidget::changeEvent(event);
}

int SearchColumn::columnHeight() const
{
    // Rounded up so a fractional notice height is never cut off at the bottom.
    return int(std::ceil(contentHeight()));
}

qreal SearchColumn::contentHeight() const
{
    if (!m_rows.isEmpty()) {
        // Rows are 1 px apart for the hairlines: three 49-px rows add 3 × 49 + 2 = 149 below the
        // field and the gap.
        return kFieldHeight + kGap + m_rows.size() * searchResultRowHeight() + (m_rows.size() - 1);
    }
    if (m_notice) {
        return kFieldHeight + kGap + searchNoticeHeight();
    }
    return kFieldHeight;
}

QRectF SearchColumn::fieldRect() const
{
    return QRectF(0, 0, width(), kFieldHeight);
}

QRectF SearchColumn::cardRect() const
{
    // An empty rectangle means no card: paintEvent stops after the field, and the rows and notice
    // rectangles come out empty too.
    if (m_rows.isEmpty() && !m_notice) {
        return {};
    }
    // The notice ends in a spacer: like the result card, it spans the column.
    return QRectF(0, kFieldHeight + kGap, width(), contentHeight() - kFieldHeight - kGap);
}

QRectF SearchColumn::resultsRect() const
{
    // Rows and notice never show together: the card holds the rows when there are any, otherwise
    // it is the notice.
    return m_rows.isEmpty() ? QRectF() : cardRect();
}

QRectF SearchColumn::noticeRect() const
{
    return m_rows.isEmpty() ? cardRect() : QRectF();
}

QRectF SearchColumn::noticeTextRect() const
{
    // The notice text begins after the side padding, the symbol and the gap, and keeps the same
    // padding on the right.
    return noticeRect().adjusted(style::Spacing::searchPromptPaddingX + kNoticeSymbol +
                                     style::Spacing::searchPromptGlyphGap,
                                 0, -style::Spacing::searchPromptPaddingX, 0);
}

QList<SpokenPart> SearchColumn::spokenParts() const
{
    // Only the painted notice needs speaking; the rows are buttons with their own accessible
    // names.
    if (!m_notice || !m_rows.isEmpty()) {
        return {};
    }
    return {{searchEmptyNotice(), noticeTextRect()}};
}

void SearchColumn::place()
{
    const int padding = kSearch.fieldPaddingX;
    const int symbolRight = padding + kSearch.symbolBox + kSearch.symbolGap;
    const int button = kSearch.clearButton;
    // Room is kept at the right while a search runs too, because the spinner then takes the clear
    // button's place.
    const int trailing = m_clear->isVisible() || m_search.searching() ? button + kSearch.symbolGap : 0;
    const int text = kSearch.textHeight;
    m_field->setGeometry(symbolRight, (kFieldHeight - text) / 2, width() - symbolRight - padding - trailing, text);
    m_clear->move(width() - padding - button, (kFieldHeight - button) / 2);
    // The spinner stands in the middle of the clear button's place.
    const int spinner = kSearch.spinner;
    m_spinner->setGeometry(width() - padding - button + (button - spinner) / 2, (kFieldHeight - spinner) / 2, spinner,
                           spinner);
    int y = kFieldHeight + kGap;
    // The card path is built once in column coordinates and moved into each row's coordinates
    // below.
    const QPainterPath card = cardShape(cardRect());
    for (SearchResultRow* row : std::as_const(m_rows)) {
        row->setGeometry(0, y, width(), row->height());
        row->setCardShape(card.translated(0, -y));
        // The extra pixel leaves the line where paintEvent draws the hairline between rows.
        y += row->height() + 1;
    }
    m_cardOutline->setVisible(!m_rows.isEmpty());
    if (!m_rows.isEmpty()) {
        m_cardOutline->setGeometry(cardRect().toAlignedRect());
        // Raised because the rows are created after the outline and would otherwise stack above
        // it.
        m_cardOutline->raise();
    }
}

void SearchColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The field's width, the buttons and the rows all follow the column's width.
    place();
}

void SearchColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF field = fieldRect().adjusted(0.5, 0.5, -0.5, -0.5);
    paintFloatingChrome(painter, preparedRoundedRect(field, style::Radius::floatingControl), this);
    paintSymbol(painter, QRectF(kSearch.fieldPaddingX, 0, kSearch.symbolBox, kFieldHeight),
                SymbolName("magnifyingglass"), 14, brandColor(BrandColor::secondary, this));
    if (m_fieldFocus.shown()) {
        paintFocusRing(painter, this, focusRingPath(fieldRect(), style::Radius::floatingControl));
    }
    const QRectF card = cardRect();
    if (card.isEmpty()) {
        return;
    }
    if (!m_rows.isEmpty()) {
        // The outline goes over the rows (see CardOutline).
        paintFloatingFill(painter, cardShape(card.adjusted(0.5, 0.5, -0.5, -0.5)), this);
        const QColor hairline = brandColor(BrandColor::border, this);
        for (qsizetype i = 0; i + 1 < m_rows.size(); ++i) {
            // QRect::bottom() is the row's last pixel, so bottom() + 1 is the one-pixel gap
            // place() left; the line starts 12 px in, under the pin's left edge.
            painter.fillRect(QRectF(12, m_rows[i]->geometry().bottom() + 1, width() - 12, 1), hairline);
        }
        return;
    }
    // Without rows the notice gets its own chrome and its own corner radius instead of the result
    // card.
    paintFloatingChrome(painter, preparedRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::searchNotice),
                        this);
    const QColor secondary = brandColor(BrandColor::secondary, this);
    paintSymbol(painter,
                QRectF(card.left() + style::Spacing::searchPromptPaddingX, card.top(), kNoticeSymbol, card.height()),
                SymbolName("magnifyingglass"), kNoticeSymbol, secondary);
    painter.setFont(brandFont(style::TypeScale::searchPrompt));
    painter.setPen(secondary);
    painter.drawText(noticeTextRect(), Qt::AlignVCenter | Qt::AlignLeft, searchEmptyNotice());
}

} // namespace quillo
