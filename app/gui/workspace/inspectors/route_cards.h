#pragma once
// Painted parts of the Simulate Route column: the statistic badges of the header and the progress card of a live
// route.

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/symbols.h"

#include <QWidget>

namespace quillo {

class ElidedLabel;

// A symbol in the accent colour and a text with even digits on a capsule.
class StatBadge : public QWidget, public PaintedText {
    Q_OBJECT
public:
    StatBadge(SymbolName symbol, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    QString spokenText() const override { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolName m_symbol;
    QString m_text;
};

// A slim capsule track with the accent share filled.
class RouteProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RouteProgressBar(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
};

// The card of a live session over a route: state and time left, progress, travelled and remaining distance.
class RouteProgressCard : public CardSurface {
    Q_OBJECT
public:
    explicit RouteProgressCard(QWidget* parent = nullptr);

    void setContent(const QString& title, const ColorRef& tone, const QString& remaining, double progress,
                    const QString& traveled, const QString& left);
    // The numbers alone, as each step of the route and each tick of the clock change them: only what changed is
    // repainted.
    void setNumbers(const QString& remaining, double progress, const QString& traveled, const QString& left);
    QString title() const;
    QString remaining() const;
    QString traveled() const;
    QString left() const;
    double progress() const;
    ColorRef tone() const { return m_tone; }

private:
    class Dot;

    ColorRef m_tone = BrandColor::success;
    Dot* m_dot;
    ElidedLabel* m_title;
    ElidedLabel* m_remaining;
    RouteProgressBar* m_bar;
    ElidedLabel* m_traveled;
    ElidedLabel* m_left;
};

} // namespace quillo
