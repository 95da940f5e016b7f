/*
 * Paints the fixed mock screens of the trust and Developer Mode steps and supplies each screen's
 * tap hint and spoken words. paintTrustScreen and paintDeveloperScreen pass the index through
 * trustScreenFor or developerScreenFor and hand off to painters for the alert, the passcode
 * keypad, the Settings list, the Privacy & Security list and the Developer Mode page. Each of
 * these moves a running y down the content area, adding the height each block returns. The row
 * lists, alert specs and shared titles feed both the painters and the words functions, so what is
 * read out matches what is drawn, in the same order.
 */
#include "app/gui/onboarding/phone_screens.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/onboarding/guide_painting.h"
#include "app/gui/onboarding/guide_rules.h"
#include "app/gui/onboarding/phone_mockup.h"
#include "app/gui/onboarding/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

// Words more than one screen shows, or that the screens' words are read from as well.
const QString settingsTitle = QStringLiteral("Settings");
const QString searchPrompt = QStringLiteral("Search");
const QString privacyTitle = QStringLiteral("Privacy & Security");
const QString securityHeader = QStringLiteral("SECURITY");
const QString developerTitle = QStringLiteral("Developer Mode");
const QString passcodeTitle = QStringLiteral("Enter Passcode");

struct Ink {
    ColorScheme scheme;
    QColor operator()(BrandColor name, qreal opacity = 1.0) const
    {
        return withOpacity(brandColor(name, scheme), opacity);
    }
};

// Always one line: the text is elided with a trailing ellipsis to the rectangle's width, so long
// text never wraps or spills past it.
void drawLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, align | Qt::TextSingleLine, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// A filled rectangle one unit high from x1 to x2, not a stroked line, so it covers exactly the row
// starting at y; callers add 1 to y after it.
void hairline(QPainter& p, qreal x1, qreal x2, qreal y, const Ink& ink)
{
    p.fillRect(QRectF(x1, y, x2 - x1, 1), ink(BrandColor::border));
}

void paintSymbolByName(QPainter& p, const QRectF& box, const QString& name, qreal size, const QColor& color)
{
    // An unknown symbol name draws nothing and leaves the box empty.
    if (const auto symbol = SymbolName::find(name)) {
        paintSymbol(p, box, *symbol, size, color);
    }
}

// A rounded card: fill, then a 1-pt border over it.
void card(QPainter& p, const QRectF& rect, qreal radius, const Ink& ink)
{
    // Fills only; paintDeveloperPage calls cardBorder straight after with the same rectangle and
    // radius so the outline lies over the fill.
    const QPainterPath shape = preparedRoundedRect(rect, radius);
    p.fillPath(shape, ink(BrandColor::card));
}

void cardBorder(QPainter& p, const QRectF& rect, qreal radius, const Ink& ink)
{
    // Outlines the card's rounded shape in the border colour, using the same rectangle and radius
    // as the fill.
    strokeInside(p, rect, radius, ink(BrandColor::border));
}

// ---- alerts ------------------------------------------------------------------------------------------------

struct AlertSpec {
    QString title;
    QFont titleFont;
    QString message;
    QFont messageFont;
    // Gap between the title block and the message block.
    qreal spacing;
    // Inset on both sides of the text, above the title and below the message.
    qreal margin;
    // Height of the two-button row along the bottom edge.
    qreal buttonHeight;
    qreal radius;
    // Fraction from 0 to 1; paintAlert rounds it to a whole 8-bit alpha step.
    qreal shadowOpacity;
    qreal shadowBlur;
    // The accent action is on the left for the trust alert and on the right for the Developer Mode alerts.
    bool actionFirst;
    // The accent-filled button; `other` is the plain one beside it.
    QString action;
    QFont actionFont;
    QString other;
    QFont otherFont;
};

qreal alertHeight(const AlertSpec& a, qreal width)
{
    const qreal textWidth = width - 2 * a.margin;
    const qreal title = textBlockHeight({a.title, a.titleFont, 0, Qt::AlignHCenter}, textWidth);
    const qreal message = textBlockHeight({a.message, a.messageFont, 0, Qt::AlignHCenter}, textWidth);
    // Stacks the same pieces paintAlert draws: margin, title, spacing, message, margin, the 1-unit
    // hairline, then the buttons. For the trust alert this is title + message + 14 + 6 + 14 + 1 +
    // 34, that is title + message + 69.
    return a.margin + title + a.spacing + message + a.margin + 1 + a.buttonHeight;
}

void paintAlert(QPainter& p, const AlertSpec& a, const QRectF& rect, const Ink& ink)
{
    const QPainterPath shape = preparedRoundedRect(rect, a.radius);
    // The shadow is painted before the clip is set, so it can spread outside the card. The opacity
    // is snapped to 8-bit alpha: 0.08 gives lround(20.4) = 20, so 20/255.
    ShadowCache::shared().paint(p, rect, a.radius,
                                ShadowSpec{ink(BrandColor::shadowTone, std::lround(255 * a.shadowOpacity) / 255.0),
                                           a.shadowBlur, QPointF(0, 4)});
    p.save();
    // Clipping to the rounded shape makes the button fills and the card fill follow the corners.
    // The border is drawn after restore() so the clip does not cut it.
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillPath(shape, ink(BrandColor::card));
    const qreal textWidth = rect.width() - 2 * a.margin;
    qreal y = rect.top() + a.margin;
    y += paintTextBlock(p, {a.title, a.titleFont, 0, Qt::AlignHCenter}, QRectF(rect.left() + a.margin, y, textWidth, 0),
                        ink(BrandColor::text));
    y += a.spacing;
    paintTextBlock(p, {a.message, a.messageFont, 0, Qt::AlignHCenter}, QRectF(rect.left() + a.margin, y, textWidth, 0),
                   ink(BrandColor::secondary));
    // The button row sits on the bottom edge, with its hairline one unit above it.
    const qreal rowTop = rect.bottom() - a.buttonHeight;
    hairline(p, rect.left(), rect.right(), rowTop - 1, ink);
    // The 1-unit divider is taken out of the width before it is halved. With width 200 and left 0,
    // the left button is 0 to 99.5, the divider 99.5 to 100.5 and the right button 100.5 to 200.
    const qreal half = (rect.width() - 1) / 2;
    const QRectF left(rect.left(), rowTop, half, a.buttonHeight);
    const QRectF right(left.right() + 1, rowTop, rect.right() - left.right() - 1, a.buttonHeight);
    p.fillRect(QRectF(left.right(), rowTop, 1, a.buttonHeight), ink(BrandColor::border));
    // The accent button goes on the left when actionFirst is set, on the right otherwise.
    const QRectF actionRect = a.actionFirst ? left : right;
    const QRectF otherRect = a.actionFirst ? right : left;
    p.fillRect(actionRect, ink(BrandColor::accent));
    drawLine(p, actionRect, a.action, a.actionFont, ink(BrandColor::onAccent), Qt::AlignCenter);
    drawLine(p, otherRect, a.other, a.otherFont, ink(BrandColor::secondary), Qt::AlignCenter);
    p.restore();
    cardBorder(p, rect, a.radius, ink);
}

AlertSpec trustAlert()
{
    // Values follow AlertSpec's field order: spacing 6, margin 14, button row 34, radius 14,
    // shadow opacity 0.08, blur 10, then the accent action first.
    return {QStringLiteral("Trust This Computer?"),
            brandFont(style::TypeScale::phoneAlertTitle),
            QStringLiteral("Your settings and data will be accessible from this computer when connected."),
            brandFont(style::TypeScale::phoneAlertMessage),
            6,
            14,
            34,
            14,
            0.08,
            10,
            true,
            QStringLiteral("Trust"),
            brandFont(style::TypeScale::phoneAlertAction),
            QStringLiteral("Don’t Trust"),
            brandFont(style::TypeScale::phoneAlertOther)};
}

AlertSpec developerAlert(bool restart)
{
    // `restart` picks the title, message, spacing (4 or 5), shadow opacity (0.14 or 0.12) and
    // action label; Cancel stays the other button, and with actionFirst false the action sits on
    // the right.
    return {restart ? QStringLiteral("Restart Required") : QStringLiteral("Turn On Developer Mode?"),
            brandFont(style::TypeScale::phoneCompactAlertTitle),
            restart ? QStringLiteral("Restart your iPhone to turn on Developer Mode.")
                    : QStringLiteral("After rebooting, tap Turn On and enter your iPhone passcode to activate."),
            brandFont(style::TypeScale::phoneCompactAlertMessage),
            restart ? 4.0 : 5.0,
            12,
            32,
            13,
            restart ? 0.14 : 0.12,
            12,
            false,
            restart ? QStringLiteral("Restart") : QStringLiteral("Turn On"),
            brandFont(style::TypeScale::phoneCompactAlertAction),
            QStringLiteral("Cancel"),
            brandFont(style::TypeScale::phoneCompactAlertOther)};
}

// An alert inset from the sides with its tap hint 10 below, the pair centred in `area` (or resting on its bottom
// with `bottomSpace` under the hint when that is given).
void paintAlertWithHint(QPainter& p, const QRectF& area, const AlertSpec& alert, qreal inset, const QString& hint,
                        const Ink& ink, std::optional<qreal> bottomSpace = std::nullopt)
{
    const qreal width = area.width() - 2 * inset;
    const qreal height = alertHeight(alert, width);
    const QSizeF hintSize = tapHintSize(hint);
    const qreal block = height + 10 + hintSize.height();
    // The block is the alert plus 10 plus the hint's height. With an area from 0 to 300 and a
    // block of 180, centring gives top 60; with bottomSpace 22 it gives 300 - 22 - 180 = 98. Tops
    // are rounded to whole units.
    const qreal top = bottomSpace ? area.bottom() - *bottomSpace - block : area.top() + (area.height() - block) / 2;
    paintAlert(p, alert, QRectF(area.left() + inset, std::round(top), width, height), ink);
    paintTapHint(p, QPointF(std::round(area.center().x() - hintSize.width() / 2), std::round(top + height + 10)), hint,
                 ink.scheme);
}

// ---- passcode ----------------------------------------------------------------------------------------------

void paintPasscode(QPainter& p, const QRectF& area, const Ink& ink)
{
    const QFont titleFont = brandFont(style::TypeScale::phonePasscodeTitle);
    const qreal titleHeight = lineHeight(titleFont);
    constexpr qreal dot = 9;
    constexpr qreal key = 40;
    constexpr qreal column = 42;
    constexpr qreal colGap = 12;
    constexpr qreal rowGap = 10;
    // Only three rows of keys (1 to 9), so the keypad is 3 × 40 + 2 × 10 = 140 high.
    const qreal keypadHeight = 3 * key + 2 * rowGap;
    // Title, 14, the dot row, 14 + 4, then the keypad; this total is centred vertically in the
    // area.
    const qreal block = titleHeight + 14 + dot + 14 + 4 + keypadHeight;
    qreal y = std::round(area.top() + (area.height() - block) / 2);
    drawLine(p, QRectF(area.left(), y, area.width(), titleHeight), passcodeTitle, titleFont, ink(BrandColor::text),
             Qt::AlignCenter);
    y += titleHeight + 14;
    // Six dots 9 wide with 10 between them make a row 104 wide, centred on the area.
    const qreal dotsWidth = 6 * dot + 5 * 10;
    qreal x = area.center().x() - dotsWidth / 2;
    for (int i = 0; i < 6; ++i) {
        // Inset by 0.6, half the 1.2 pen, so each stroked ring stays inside its 9 × 9 cell. The
        // first four are filled to show digits already entered.
        const QRectF ring(x + 0.6, y + 0.6, dot - 1.2, dot - 1.2);
        p.setPen(QPen(ink(BrandColor::text), 1.2));
        p.setBrush(i < 4 ? QBrush(ink(BrandColor::text)) : QBrush(Qt::NoBrush));
        p.drawEllipse(ring);
        x += dot + 10;
    }
    y += dot + 14 + 4;
    // Columns are 42 wide with 12 gaps, 150 in all. Each 40-wide circle is centred in its column;
    // i = 4 gives row 1, column 1, labelled "5".
    const qreal gridWidth = 3 * column + 2 * colGap;
    const QFont keyFont = brandFont(style::TypeScale::phonePasscodeKey);
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        const int col = i % 3;
        const QRectF cell(area.center().x() - gridWidth / 2 + col * (column + colGap), y + row * (key + rowGap), column,
                          key);
        const QRectF circle(cell.center().x() - key / 2, cell.top(), key, key);
        p.setPen(QPen(ink(BrandColor::border), style::Stroke::hairline));
        p.setBrush(ink(BrandColor::card));
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        drawLine(p, circle, QString::number(i + 1), keyFont, ink(BrandColor::text), Qt::AlignCenter);
    }
}

// ---- Settings app ------------------------------------------------------------------------------------------

constexpr qreal rowHeight = 32;

void paintSettingsRow(QPainter& p, const QRectF& row, const SettingsRow& r, const Ink& ink)
{
    // A highlighted row gets the selected fill, an accent tile with an on-accent symbol, the
    // highlighted title face and a full-strength chevron.
    if (r.highlighted) {
        p.fillRect(row, ink(BrandColor::selected));
    }
    qreal x = row.left() + 8;
    const QRectF tile(x, row.center().y() - 10, 20, 20);
    p.fillPath(preparedRoundedRect(tile, 5), ink(r.highlighted ? BrandColor::accent : BrandColor::surface));
    paintSymbolByName(p, tile, r.symbol, 10, ink(r.highlighted ? BrandColor::onAccent : BrandColor::text));
    x = tile.right() + 8;

    const QFont chevronFont = brandFont(style::TypeScale::phoneRowChevron);
    const QRectF chevron(row.right() - 8 - 9, row.top(), 9, row.height());
    paintSymbol(p, chevron, "chevron.right", 9,
                r.highlighted ? ink(BrandColor::text) : ink(BrandColor::secondary, 0.6));
    qreal right = chevron.left() - 8;
    if (r.trailing) {
        const QFont trailingFont = brandFont(style::TypeScale::phoneRowValue);
        const qreal w = textWidth(trailingFont, *r.trailing);
        drawLine(p, QRectF(right - w, row.top(), w, row.height()), *r.trailing, trailingFont,
                 ink(BrandColor::secondary));
        right -= w + 8;
    }
    drawLine(p, QRectF(x, row.top(), std::max<qreal>(0, right - 4 - x), row.height()), r.title,
             brandFont(r.highlighted ? style::TypeScale::phoneRowTitleHighlighted : style::TypeScale::phoneRowTitle),
             ink(BrandColor::text));
}

// A card of settings rows with hairlines between them; returns its height.
qreal paintSettingsCard(QPainter& p, const QRectF& area, qreal top, const QList<SettingsRow>& rows, const Ink& ink)
{
    // Rows of 32 with a 1-unit hairline between neighbours: 3 rows give 96 + 2 = 98, and an empty
    // list gives 0.
    const qreal height = rows.size() * rowHeight + std::max<qsizetype>(0, rows.size() - 1);
    const QRectF rect(area.left(), top, area.width(), height);
    const QPainterPath shape = preparedRoundedRect(rect, 10);
    p.save();
    // The clip lets a highlighted first or last row's fill follow the card's rounded corners.
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillPath(shape, ink(BrandColor::card));
    qreal y = top;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // Hairlines start 32 in, past the icon tile, as in list separators.
            hairline(p, rect.left() + 32, rect.right(), y, ink);
            y += 1;
        }
        paintSettingsRow(p, QRectF(rect.left(), y, rect.width(), rowHeight), rows[i], ink);
        y += rowHeight;
    }
    p.restore();
    cardBorder(p, rect, 10, ink);
    return height;
}

// "‹ Settings": returns the height used.
qreal paintBackLink(QPainter& p, const QRectF& area, qreal top, const QString& label, const style::TextRole& labelRole,
                    const Ink& ink)
{
    const QFont font = brandFont(labelRole);
    const qreal h = lineHeight(font);
    const QColor color = ink(BrandColor::secondary);
    // The chevron starts 2 left of the area and the label 13 right of it, so the pair reads as one
    // link.
    paintSymbol(p, QRectF(area.left() - 2, top, 12, h), "chevron.left", 10, color);
    drawLine(p, QRectF(area.left() + 10 + 3, top, area.width(), h), label, font, color);
    return h;
}

qreal paintHeading(QPainter& p, const QRectF& area, qreal top, const QString& text, const style::TextRole& role,
                   const Ink& ink)
{
    const QFont font = brandFont(role);
    const qreal h = lineHeight(font);
    drawLine(p, QRectF(area.left(), top, area.width(), h), text, font, ink(BrandColor::text));
    return h;
}

qreal paintCentredHint(QPainter& p, const QRectF& area, qreal top, const QString& hint, const Ink& ink)
{
    // Centres the hint horizontally at `top` and returns its height; the current callers ignore
    // that height.
    const QSizeF size = tapHintSize(hint);
    paintTapHint(p, QPointF(std::round(area.center().x() - size.width() / 2), top), hint, ink.scheme);
    return size.height();
}

void paintSettingsMain(QPainter& p, const QRectF& area, const Ink& ink)
{
    // Stacks the large title, a 24-high search field, the rows card and the hint, with gaps of 8
    // and an extra 6 before the hint.
    qreal y = area.top() + 2;
    y += paintHeading(p, area, y, settingsTitle, style::TypeScale::phoneLargeTitle, ink) + 8;
    const QRectF search(area.left(), y, area.width(), 24);
    p.fillPath(preparedRoundedRect(search, 7), ink(BrandColor::card));
    const QColor secondary = ink(BrandColor::secondary);
    paintSymbol(p, QRectF(search.left() + 8, search.top(), 10, 24), "magnifyingglass", 10, secondary);
    drawLine(p, QRectF(search.left() + 8 + 10 + 6, search.top(), search.width(), 24), searchPrompt,
             brandFont(style::TypeScale::phoneSearchField), secondary);
    y += 24 + 8;
    y += paintSettingsCard(p, area, y, settingsMainRows(), ink) + 8 + 6;
    paintCentredHint(p, area, y, developerScreenHint(0), ink);
}

void paintPrivacy(QPainter& p, const QRectF& area, const Ink& ink)
{
    qreal y = area.top();
    y += paintBackLink(p, area, y, settingsTitle, style::TypeScale::phoneBackLink, ink) + 8;
    y += paintHeading(p, area, y, privacyTitle, style::TypeScale::phoneTitle, ink) + 8;
    y += paintSettingsCard(p, area, y, privacyRowsTop(), ink) + 8 + 4;
    const QFont headerFont = brandFont(style::TypeScale::phoneSectionHeader);
    const qreal headerHeight = lineHeight(headerFont);
    // The section header is inset 6 so it lines up inside the card below it, not with the card's
    // edge.
    drawLine(p, QRectF(area.left() + 6, y, area.width(), headerHeight), securityHeader, headerFont,
             ink(BrandColor::secondary));
    y += headerHeight + 8;
    y += paintSettingsCard(p, area, y, privacyRowsSecurity(), ink) + 8 + 4;
    paintCentredHint(p, area, y, developerScreenHint(1), ink);
}

void paintDeveloperPage(QPainter& p, const QRectF& area, const Ink& ink)
{
    qreal y = area.top();
    y += paintBackLink(p, area, y, privacyTitle, style::TypeScale::phoneBackLinkCompact, ink) + 8;
    y += paintHeading(p, area, y, developerTitle, style::TypeScale::phoneTitle, ink) + 8;
    const QRectF row(area.left(), y, area.width(), 36);
    card(p, row, 9, ink);
    cardBorder(p, row, 9, ink);
    // The title leaves 54 on the right: the 34-wide switch plus 10 on each side of it.
    drawLine(p, row.adjusted(10, 0, -54, 0), developerTitle, brandFont(style::TypeScale::phoneToggleTitle),
             ink(BrandColor::text));
    const QRectF track(row.right() - 10 - 34, row.center().y() - 10, 34, 20);
    // A success-coloured track with the 16-wide knob 2 from its right end shows the switch turned
    // on.
    p.fillPath(preparedCapsule(track), ink(BrandColor::success));
    p.setPen(Qt::NoPen);
    p.setBrush(ink(BrandColor::switchKnob));
    p.drawEllipse(QRectF(track.right() - 2 - 16, track.top() + 2, 16, 16));
}

// An alert's words: the title, the message, then the two buttons from left to right.
QStringList alertWords(const AlertSpec& alert)
{
    // The buttons are listed in screen order, so actionFirst decides which label comes third.
    return {alert.title, alert.message, alert.actionFirst ? alert.action : alert.other,
            alert.actionFirst ? alert.other : alert.action};
}

// A card's rows, each title followed by its trailing value.
QStringList rowWords(const QList<SettingsRow>& rows)
{
    // A row with no trailing value adds only its title.
    QStringList words;
    for (const SettingsRow& row : rows) {
        words << row.title;
        if (row.trailing) {
            words << *row.trailing;
        }
    }
    return words;
}

} // namespace

// The highlighted row marks the row the screen asks the user to tap.
QList<SettingsRow> settingsMainRows()
{
    return {
        {QStringLiteral("gear"), QStringLiteral("General"), std::nullopt, false},
        {QStringLiteral("bell.badge.fill"), QStringLiteral("Notifications"), std::nullopt, false},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("Privacy & Security"), std::nullopt, true},
    };
}

// Location Services carries the trailing value "On" and no row is highlighted; this card sits
// above the SECURITY section.
QList<SettingsRow> privacyRowsTop()
{
    return {
        {QStringLiteral("location.fill"), QStringLiteral("Location Services"), QStringLiteral("On"), false},
        {QStringLiteral("hand.raised.slash.fill"), QStringLiteral("Tracking"), std::nullopt, false},
    };
}

QList<SettingsRow> privacyRowsSecurity()
{
    // Developer Mode is highlighted as the row to tap, with "Off" as its value.
    return {
        {QStringLiteral("lock.shield.fill"), QStringLiteral("Lockdown Mode"), QStringLiteral("Off"), false},
        {QStringLiteral("hammer.fill"), QStringLiteral("Developer Mode"), QStringLiteral("Off"), true},
    };
}

QString trustScreenHint(int index)
{
    // Empty for every screen other than the trust alert, since the passcode screen carries no
    // hint.
    return trustScreenFor(index) == 0 ? QStringLiteral("Tap “Trust” on iPhone") : QString();
}

QString developerScreenHint(int index)
{
    // Any value from developerScreenFor other than 0, 1 or 2 gets the turn-on hint.
    switch (developerScreenFor(index)) {
    case 0:
        return QStringLiteral("Tap Privacy & Security");
    case 1:
        return QStringLiteral("Scroll down & tap Developer Mode");
    case 2:
        return QStringLiteral("Toggle ON, then tap Restart");
    default:
        return QStringLiteral("Tap Turn On & enter passcode");
    }
}

QStringList trustScreenWords(int index)
{
    if (trustScreenFor(index) == 0) {
        // The trust alert's words followed by its hint, matching the hint drawn under the alert.
        return alertWords(trustAlert()) << trustScreenHint(index);
    }
    // The keypad a row at a time.
    return {passcodeTitle, QStringLiteral("1 2 3"), QStringLiteral("4 5 6"), QStringLiteral("7 8 9")};
}

QStringList developerScreenWords(int index)
{
    QStringList words;
    switch (developerScreenFor(index)) {
    case 0:
        words << settingsTitle << searchPrompt << rowWords(settingsMainRows());
        break;
    case 1:
        words << settingsTitle << privacyTitle << rowWords(privacyRowsTop()) << securityHeader
              << rowWords(privacyRowsSecurity());
        break;
    case 2:
        // developerTitle appears twice because the page shows it as the heading and again as the
        // toggle row's title, after the back link's privacyTitle.
        words << privacyTitle << developerTitle << developerTitle << alertWords(developerAlert(true));
        break;
    default:
        words << alertWords(developerAlert(false));
        break;
    }
    // Every developer screen ends with its hint, as it is drawn last on each.
    return words << developerScreenHint(index);
}

void paintTrustScreen(QPainter& p, const QRectF& content, int index, ColorScheme scheme)
{
    const Ink ink{scheme};
    // save/restore keep the antialiasing hint from leaking back to the mockup's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (trustScreenFor(index) == 0) {
        paintAlertWithHint(p, content, trustAlert(), 12, trustScreenHint(0), ink);
    } else {
        // The keypad is drawn 14 in from each side.
        paintPasscode(p, content.adjusted(14, 0, -14, 0), ink);
    }
    p.restore();
}

void paintDeveloperScreen(QPainter& p, const QRectF& content, int index, ColorScheme scheme)
{
    const Ink ink{scheme};
    // The list screens use a column inset 12 and 6, while the alerts are placed against the whole
    // content area with their own side inset of 14.
    const QRectF column = content.adjusted(12, 6, -12, -6);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (developerScreenFor(index)) {
    case 0:
        paintSettingsMain(p, column, ink);
        break;
    case 1:
        paintPrivacy(p, column, ink);
        break;
    case 2:
        // The page is drawn first, then the restart alert over it, resting 22 above the bottom so
        // the page stays visible above.
        paintDeveloperPage(p, column, ink);
        paintAlertWithHint(p, content, developerAlert(true), 14, developerScreenHint(2), ink, 22.0);
        break;
    default:
        paintAlertWithHint(p, content, developerAlert(false), 14, developerScreenHint(3), ink);
        break;
    }
    p.restore();
}

} // namespace quillo
