/*
 * Shows MapSearch's state as a search field with a clear button and a spinner, over either a card
 * of result rows or an empty-result notice. Control flows one way: edits, Return, Escape, clicks
 * and focus changes go to MapSearch. Every MapSearch change or section change runs refresh, which
 * copies the query back into the field and rebuilds rows when the result ids change. refresh then
 * lays everything out with place and emits heightChanged so the owner can resize the column. Rows
 * paint their own hover fill clipped to the card's shape, while a CardOutline sibling raised above
 * them strokes the card's edge.
 */
#include "app/workspace/search_column.h"

#include "app/appmodel/app_model.h"
#include "app/ui/brand_color.h"
#include "app/ui/continuous_corners.h"
#include "app/ui/spinner.h"
#include "app/ui/style/spacing.h"
#include "app/ui/style/type_scale.h"
#include "app/ui/symbols.h"
#include "app/ui/typography.h"
#include "app/workspace/floating_chrome.h"
#include "app/workspace/overlay_button.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace quillo {

namespace {

constexpr int kFieldHeight = 42;
constexpr int kGap = style::Spacing::searchResultsGap;
constexpr int kRowHeight = 50;
constexpr int kNoticeHeight = 36;
constexpr qreal kCardRadius = 14;

// Shared by the column's card fill, the outline widget and each row's hover clip, so all of them
// use the same corners.
QPainterPath cardShape(const QRectF& card)
{
    return continuousRoundedRect(card, kCardRadius);
}

// Strokes the result card's outline above the rows (which paint their own hover fills), taking no clicks.
class CardOutline final : public QWidget {
public:
    explicit CardOutline(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("searchCardOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The outline widget covers exactly the card rect; the half-pixel inset keeps the 1 px
        // stroke inside it.
        paintFloatingOutline(painter, cardShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), this);
    }
};

} // namespace

SearchResultRow::SearchResultRow(const Place& place, QWidget* parent)
    : QAbstractButton(parent)
    , place_(place)
{
    setObjectName(QStringLiteral("searchResultRow"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kRowHeight);
    setToolTip(QString()); // outside text is painted, never interpreted
}

void SearchResultRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (hovering_) {
        QPainterPath row;
        row.addRect(QRectF(rect()));
        // With no card shape yet the whole row is filled. Otherwise the row is cut to the card, so
        // the first and last rows' hover keeps the rounded corners.
        painter.fillPath(cardShape_.isEmpty() ? row : row.intersected(cardShape_),
                         brandColor(BrandColor::selected, this));
    }
    const qreal left = 12;
    // The pin sits 12 px in and is 14 px wide; the text runs from x 35 to 12 px short of the right
    // edge.
    paintSymbol(painter, QRectF(left, 0, 14, height()), SymbolName("mappin.circle.fill"), 14,
                withOpacity(brandColor(BrandColor::accent, this), 0.85));
    const qreal textLeft = left + 14 + 9;
    const qreal textWidth = width() - textLeft - 12;
    const QFont titleFont = brandFont(style::TypeScale::searchResultTitle);
    const QFont subtitleFont = brandFont(style::TypeScale::searchResultSubtitle);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // Title, a 1.5 px gap and the subtitle form one block centred vertically in the 50 px row.
    // Each line is elided on the right to the text width.
    const qreal block = titleMetrics.height() + 1.5 + subtitleMetrics.height();
    const qreal top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(brandColor(BrandColor::text, this));
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(place_.title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(brandColor(BrandColor::secondary, this));
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 1.5, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(place_.subtitle, Qt::ElideRight, textWidth));
}

void SearchResultRow::setCardShape(const QPainterPath& shape)
{
    cardShape_ = shape;
    // Repaints because a hover fill may already show the old shape.
    update();
}

void SearchResultRow::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SearchResultRow::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SearchColumn::SearchColumn(AppModel& model, MapSearch& search, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , search_(search)
{
    setObjectName(QStringLiteral("searchColumn"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setFrame(false);
    field_->setFont(brandFont(style::TypeScale::searchField));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The transparent base lets the chrome painted by the column show through the field.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    // Escape and focus changes are caught in eventFilter.
    field_->installEventFilter(this);
    // textEdited fires only for user edits, not for setText, so refresh copying the query back
    // into the field does not feed a new setQuery.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { search_.setQuery(text); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { search_.chooseFirst(); });

    OverlayButton::Look look;
    look.symbol = SymbolName("xmark.circle.fill");
    look.symbolSize = 13;
    look.foreground = ColorRef(BrandColor::secondary, 0.65);
    look.fixedSize = QSizeF(20, 20);
    // Shares the right-hand corner with the spinner; refresh shows one or the other.
    clear_ = new OverlayButton(look, this);
    clear_->setObjectName(QStringLiteral("clearSearchButton"));
    clear_->setToolTip(QStringLiteral("Clear"));
    connect(clear_, &QAbstractButton::clicked, this, [this] { search_.clear(); });

    // Hidden until rows exist; place shows it and sizes it to the card.
    cardOutline_ = new CardOutline(this);
    cardOutline_->hide();

    spinner_ = new Spinner(16, BrandColor::secondary, this);
    spinner_->setObjectName(QStringLiteral("searchProgress"));
    spinner_->hide();

    connect(&search_, &MapSearch::changed, this, &SearchColumn::refresh);
    connect(&search_, &MapSearch::focusRequested, this, [this](bool focused) {
        if (focused) {
            field_->setFocus(Qt::OtherFocusReason);
        } else if (field_->hasFocus()) {
            field_->clearFocus();
        }
    });
    connect(&model_, &AppModel::sectionChanged, this, &SearchColumn::refresh);
    // The first refresh fills the field, rows and layout from MapSearch's current state.
    refresh();
}

bool SearchColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        // Escape goes to MapSearch and is consumed, so the line edit never handles it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            search_.escape();
            return true;
        }
        // Focus changes are reported but not consumed, so the field still handles them itself.
        if (event->type() == QEvent::FocusIn) {
            search_.setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            search_.setFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchColumn::refresh()
{
    field_->setPlaceholderText(model_.section() == AppSection::route ? QStringLiteral("Search stop or lat, lon")
                                                                     : QStringLiteral("Search place or lat, lon"));
    // Copies only when the texts differ, because setText moves the cursor to the end and would
    // disturb typing in progress.
    if (field_->text() != search_.query()) {
        field_->setText(search_.query());
    }
    applyFieldColors();
    // While a search runs, the spinner replaces the clear button; with an empty query and no
    // search, neither shows.
    clear_->setVisible(!search_.searching() && !search_.query().isEmpty());
    spinner_->setVisible(search_.searching());

    // Rows follow the results by identity; rebuilt when the list changes.
    bool same = rows_.size() == search_.results().size();
    // Compares ids position by position; the same count and ids keep the existing rows and their
    // hover state.
    for (qsizetype i = 0; same && i < rows_.size(); ++i) {
        same = rows_[i]->place().id == search_.results()[i].id;
    }
    if (!same) {
        // A row may be the one whose click led here: it goes once its signal has returned.
        for (SearchResultRow* row : std::as_const(rows_)) {
            // Hidden now, so it leaves the screen before its deferred deletion.
            row->hide();
            row->deleteLater();
        }
        rows_.clear();
        for (const Place& place : search_.results()) {
            auto* row = new SearchResultRow(place, this);
            // Captures the place by value, so the click chooses that place even after the results
            // list has changed.
            connect(row, &QAbstractButton::clicked, this, [this, place] { search_.choose(place); });
            row->show();
            rows_.append(row);
        }
    }
    notice_ = search_.showsEmptyNotice();
    // Set before place and the height signal, since cardRect and columnHeight read it.
    place();
    update();
    // Emitted on every refresh, whether or not the height changed.
    emit heightChanged();
}

void SearchColumn::applyFieldColors()
{
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, brandColor(BrandColor::text, this));
    palette.setColor(QPalette::PlaceholderText, brandColor(BrandColor::tertiary, this));
    // Skips setPalette when nothing changed, since refresh runs this on every search change.
    if (palette != field_->palette()) {
        field_->setPalette(palette);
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
    if (!rows_.isEmpty()) {
        // Rows are 50 px each with a 1 px hairline between neighbours, matching place's step of
        // 51. For example, three rows give 42 + kGap + 150 + 2.
        return kFieldHeight + kGap + int(rows_.size()) * kRowHeight + int(rows_.size() - 1);
    }
    if (notice_) {
        return kFieldHeight + kGap + kNoticeHeight;
    }
    // With no rows and no notice, only the field remains.
    return kFieldHeight;
}

QRectF SearchColumn::fieldRect() const
{
    return QRectF(0, 0, width(), kFieldHeight);
}

QRectF SearchColumn::cardRect() const
{
    if (rows_.isEmpty() && !notice_) {
        // An empty rect means no card: paintEvent stops after the field, and place's card shape
        // comes out empty.
        return {};
    }
    // The notice ends in a spacer: like the result card, it spans the column.
    return QRectF(0, kFieldHeight + kGap, width(), columnHeight() - kFieldHeight - kGap);
}

void SearchColumn::place()
{
    // The field starts 38 px in: the magnifier sits at x 14, is 16 wide, and is followed by an 8
    // px gap.
    const int symbolRight = 14 + 16 + 8;
    // Keeps 28 px on the right for the 20 px clear button or the spinner, plus an 8 px gap.
    const int trailing = clear_->isVisible() || search_.searching() ? 20 + 8 : 0;
    // The 24 px field is centred in the 42 px bar at y 9 and stops 14 px short of the right edge
    // or the trailing space.
    field_->setGeometry(symbolRight, (kFieldHeight - 24) / 2, width() - symbolRight - 14 - trailing, 24);
    clear_->move(width() - 14 - 20, (kFieldHeight - 20) / 2);
    spinner_->setGeometry(width() - 14 - 18, (kFieldHeight - 16) / 2, 16, 16);
    int y = kFieldHeight + kGap;
    const QPainterPath card = cardShape(cardRect());
    for (SearchResultRow* row : std::as_const(rows_)) {
        row->setGeometry(0, y, width(), kRowHeight);
        // Shifts the card from column coordinates into row coordinates. A row at y = 42 + kGap
        // sees the card's top at 0.
        row->setCardShape(card.translated(0, -y));
        // The extra pixel leaves the hairline gap that paintEvent fills.
        y += kRowHeight + 1;
    }
    // The notice gets no outline widget; paintEvent draws its whole chrome itself.
    cardOutline_->setVisible(!rows_.isEmpty());
    if (!rows_.isEmpty()) {
        cardOutline_->setGeometry(cardRect().toAlignedRect());
        // Rows created by a later refresh stack above earlier siblings, so the outline is raised
        // each time to stay on top.
        cardOutline_->raise();
    }
}

void SearchColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Field width, button positions and row widths all depend on the column's width.
    place();
}

void SearchColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF field = fieldRect().adjusted(0.5, 0.5, -0.5, -0.5);
    // Field chrome with radius 13, inset half a pixel.
    paintFloatingChrome(painter, continuousRoundedRect(field, 13), this);
    paintSymbol(painter, QRectF(14, 0, 16, kFieldHeight), SymbolName("magnifyingglass"), 14,
                brandColor(BrandColor::secondary, this));
    const QRectF card = cardRect();
    if (card.isEmpty()) {
        return;
    }
    if (!rows_.isEmpty()) {
        // The outline goes over the rows (see CardOutline).
        paintFloatingFill(painter, cardShape(card.adjusted(0.5, 0.5, -0.5, -0.5)), this);
        const QColor hairline = brandColor(BrandColor::border, this);
        for (qsizetype i = 0; i + 1 < rows_.size(); ++i) {
            // geometry().bottom() is the row's last pixel, so +1 is the 1 px gap. The hairline
            // starts 12 px in, and none follows the last row.
            painter.fillRect(QRectF(12, rows_[i]->geometry().bottom() + 1, width() - 12, 1), hairline);
        }
        return;
    }
    // Notice: its own chrome with radius 10, a small magnifier and the hint text.
    paintFloatingChrome(painter, continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 10), this);
    const QColor secondary = brandColor(BrandColor::secondary, this);
    paintSymbol(painter, QRectF(card.left() + style::Spacing::searchPromptPaddingX, card.top(), 11.5, card.height()),
                SymbolName("magnifyingglass"), 11.5, secondary);
    painter.setFont(brandFont(style::TypeScale::searchPrompt));
    painter.setPen(secondary);
    painter.drawText(card.adjusted(style::Spacing::searchPromptPaddingX + 11.5 + style::Spacing::searchPromptGlyphGap,
                                   0, -style::Spacing::searchPromptPaddingX, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("No places found — try typing lat, lon"));
}

} // namespace quillo
