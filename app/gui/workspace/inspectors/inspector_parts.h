#pragma once
// Small painted parts of the inspectors: coordinate cells, the dashed empty-selection card and the dark
// live-session card.

#include "app/core/appmodel/session/live_session.h"
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/shadow_cache.h"

#include <QHash>
#include <QImage>
#include <QMargins>
#include <QWidget>

class QSpacerItem;
class QVBoxLayout;

namespace quillo {

class ElidedLabel;
class GlyphButton;
class ParagraphLabel;
class Pulse;
class ShadowCaster;

// A label in capitals over a monospaced value, on a rounded cell (light on the surface colour, or dark on white
// at 0.07 for the live-session card).
class CoordinateCell : public QWidget, public PaintedText {
    Q_OBJECT
public:
    CoordinateCell(const QString& label, bool dark, QWidget* parent = nullptr);
    void setValue(double degrees);
    QString value() const { return m_value; }
    // "Latitude: 35.65860".
    QString spokenText() const override { return m_label + QStringLiteral(": ") + m_value; }
    QSize sizeHint() const override { return {120, 48}; }

    // The value is selectable as text: dragged over with the mouse (a double click takes it whole) and copied
    // with the copy key.
    QString selectedText() const;
    // Where the value's text stands in the cell.
    QRectF valueRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The gap between two characters of the value nearest to a point.
    qsizetype positionAt(QPointF point) const;
    void select(qsizetype anchor, qsizetype position);

    QString m_label;
    QString m_value;
    bool m_dark;
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
};

// The dashed invitation to pick a place.
class EmptySelectionCard : public QWidget {
    Q_OBJECT
public:
    explicit EmptySelectionCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A dot with a halo that grows past its size while fading out, once every live dot's period. The dot takes the
// inspector's status pulse box; the grown halo reaches past it, so the widget is larger by overhang() on every side and
// is laid out with that overhang (addWithOverhang), the halo drawn whole over what lies around the box.
class PulseDot : public QWidget {
    Q_OBJECT
public:
    explicit PulseDot(QColor color, QWidget* parent = nullptr);
    static QMargins overhang();
    // Starts the cycle again from the resting halo, as a new dot does (shown now, or when it next comes on screen).
    void restart();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The halo and the dot at a point `t` (0...1) of the cycle.
    void paintDot(QPainter& painter, qreal t) const;

    QColor m_color;
    Pulse* m_pulse;
    // The frames of a cycle drawn so far at the pixel ratio, by their point in the cycle.
    QHash<quint64, QImage> m_frames;
    qreal m_framesRatio = 0;
};

// The dark card of a live session: status, place, remaining time and coordinates.
class LiveSessionCard : public QWidget {
    Q_OBJECT
public:
    explicit LiveSessionCard(QWidget* parent = nullptr);
    void setContent(const LiveSession& session, const QString& remaining, const std::optional<QString>& ends);
    GlyphButton* copyButton() const { return m_copy; }
    QString remainingText() const;
    QString endsText() const;

    // The card's drop shadow: black at 0.22, blur 18, 8 down.
    static ShadowSpec shadow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The card's rows, from the top.
    void addStatusRow(QVBoxLayout& layout);
    void addNames(QVBoxLayout& layout);
    void addTimeRow(QVBoxLayout& layout);
    void addCoordinates(QVBoxLayout& layout);
    void alignTimeBaselines(int endsWidth);

    ShadowCaster* m_caster;
    GlyphButton* m_copy;
    ParagraphLabel* m_title;
    ParagraphLabel* m_subtitle;
    ElidedLabel* m_remaining;
    ParagraphLabel* m_ends;
    QSpacerItem* m_remainingDrop;
    QSpacerItem* m_endsDrop;
    CoordinateCell* m_latitude;
    CoordinateCell* m_longitude;
    PulseDot* m_pulse;
    // When the session shown began: a card showing a new session pulses from rest.
    QDateTime m_sessionStart;
    QImage m_face;
    QColor m_faceTop;
    QColor m_faceBottom;
};

} // namespace quillo
