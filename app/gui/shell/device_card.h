#pragma once
// The phone status card at the foot of the sidebar: which phone, what it needs next, a coloured dot, and a
// menu to switch phones when several iPhones are plugged in. Collapsed, a 40-px tile whose tooltip carries the
// two lines and whose click expands the sidebar again.
#include "app/gui/kit/painted_text.h"
#include "app/gui/kit/typography.h"
#include "app/gui/shell/device_status_texts.h"

#include <QAbstractButton>
#include <QWidget>

class QMenu;

namespace quillo {

class DevicePoll;
class Preferences;
class RefreshCoalescer;
class SessionRecord;

// Screen readers hear the expanded card's lines: its title, then the detail and the badges; collapsed, the tile
// speaks for it.
class DeviceCard final : public QWidget, public PaintedText {
    Q_OBJECT

public:
    // Shows the poll's phone and phase, switches phones through it until a session holds one, and expands the
    // sidebar through the preferences.
    DeviceCard(DevicePoll& devicePoll, const SessionRecord& sessionRecord, Preferences& preferences, bool collapsed,
               QWidget* parent = nullptr);
    QString spokenText() const override;
    QString spokenDescription() const override;

    void setCollapsed(bool collapsed);
    bool collapsed() const { return m_collapsed; }

    const DeviceCardTexts& texts() const { return m_texts; }
    const QList<PhoneMenuItem>& phoneMenu() const { return m_menuItems; }
    QAbstractButton* collapsedTile() const { return m_tile; }
    QAbstractButton* switchButton() const { return m_switch; }
    // The menu the switch button opens, filled afresh on each opening.
    QMenu* buildPhoneMenu(QWidget* parent);

    // Follows the model (also run once per turn after model changes).
    void refresh();

    // Where the expanded card draws its title and its status dot at a width.
    QRectF titleRect(int width) const { return layoutFor(width).title; }
    QRectF statusDotRect(int width) const { return layoutFor(width).dot; }
    // The detail line as the expanded card shows it at a width, and its font size there.
    QString shownDetail(int width) const;
    qreal shownDetailSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        QRectF shape;
        QRectF tile;
        QRectF title;
        QRectF dot;
        QRectF detail;
        qreal badgesTop = 0;
        qreal switchTop = 0;
        qreal height = 0;
    };
    Geometry layoutFor(int width) const;
    ExactLine shownDetailLine(qreal width) const;
    void placeChildren();

    DevicePoll& m_devicePoll;
    const SessionRecord& m_sessionRecord;
    Preferences& m_preferences;
    bool m_collapsed = false;
    RefreshCoalescer* m_refresh;
    DeviceCardTexts m_texts;
    QList<PhoneMenuItem> m_menuItems;
    QAbstractButton* m_tile = nullptr;
    QAbstractButton* m_switch = nullptr;
};

// The collapsed tile's square and its status dot, in the tile's own coordinates.
struct CollapsedTileShape {
    QRectF square;
    QRectF dot;
};
CollapsedTileShape collapsedTileShape();

// The colour of a status on screen.
QColor statusColorValue(StatusColor color, const QWidget* widget);

} // namespace quillo
