#pragma once
// What a screen reader hears of a widget that paints its own words. Qt reads a QLabel as static text named by its
// words, but a plain widget that paints is an empty filler to it. A painted widget that implements PaintedText is
// read as a QLabel is, in the role it gives (a heading, a message that alerts), through the kit's one
// accessibility factory: the widget calls readPaintedTexts() once, and announceWords() when its words change.
#include <QAccessible>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace quillo {

class PaintedText {
public:
    virtual ~PaintedText() = default;

    // The words as a reader hears them: whole where the painting cuts them short, as written where it sets them in
    // capitals.
    virtual QString spokenText() const = 0;
    // What the words are to the reader.
    virtual QAccessible::Role spokenRole() const { return QAccessible::StaticText; }
    // Words said after the text (a message's detail); none by default.
    virtual QString spokenDescription() const { return {}; }
};

// One stretch of words among what a widget paints (an illustration's title, a card's text, the map's attribution): the
// words as a reader hears them, where they are drawn (in the widget's coordinates) and what they are to the reader.
struct SpokenPart {
    QString text;
    QRectF rect;
    QAccessible::Role role = QAccessible::StaticText;
};

// A widget that paints words in several places, beside child widgets of its own or none: a reader finds each stretch
// as a child of the widget, named by its words and placed where they are drawn, after the widget's child widgets (or
// before them). The parts are worked out only when a reader asks for them, never while the widget is made or painted.
class PaintedParts {
public:
    virtual ~PaintedParts() = default;

    // In reading order; none while nothing is drawn.
    virtual QList<SpokenPart> spokenParts() const = 0;
    // Whether the parts are read before the widget's child widgets (a drawing above its switcher).
    virtual bool spokenPartsFirst() const { return false; }
};

// Lets readers hear every widget that implements PaintedText or PaintedParts (a name or description set on the widget
// itself wins); each such widget calls it as it is made, and calling it again changes nothing.
void readPaintedTexts();

// Tells readers that the words or the role of `widget` changed, as a QLabel does when its text changes.
void announceWords(QWidget* widget);

// Tells readers that the parts a PaintedParts widget paints changed: others came, or some went.
void announceParts(QWidget* widget);

} // namespace quillo
