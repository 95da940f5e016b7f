#pragma once
// What a screen reader hears of a widget that paints its own words. Qt reads a QLabel as static text named by its
// words, but a plain widget that paints is an empty filler to it. A painted widget that implements PaintedText is
// read as a QLabel is, in the role it gives (a heading, a message that alerts), through the kit's one
// accessibility factory: the widget calls readPaintedTexts() once, and announceWords() when its words change.
#include <QAccessible>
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

// Lets readers hear every widget that implements PaintedText (a name or description set on the widget itself wins);
// each such widget calls it as it is made, and calling it again changes nothing.
void readPaintedTexts();

// Tells readers that the words or the role of `widget` changed, as a QLabel does when its text changes.
void announceWords(QWidget* widget);

} // namespace quillo
