#pragma once
// Shadows that fall outside a widget. Qt clips every widget to its own rectangle, so a card's shadow is painted by
// its parent: each parent with shadow-casting children gets one ShadowHost that paints their shadows right after
// the parent's own painting and before the children paint over it. The widget keeps its exact layout size.
// The shadow stays inside the parent, so the parent's layout leaves room for it (margins or spacing around the
// casting widget). Put casting widgets in a plain container: directly inside a scroll area's viewport no shadow
// is drawn.
#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class QWidget;

namespace quillo {

class ShadowCaster final : public QObject {
    Q_OBJECT
public:
    // paint draws the widget's shadow with the painter in the widget's own coordinates; reach is how far it can
    // fall outside the widget, so the parent repaints that much when the widget moves or changes.
    ShadowCaster(QWidget* widget, std::function<void(QPainter&)> paint, QMargins reach);
    ~ShadowCaster() override;

    QWidget* widget() const;
    void paintShadow(QPainter& painter) const;
    // Asks the parent to repaint the shadow's area (after the shadow changed).
    void refresh();
    void setReach(QMargins reach);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void detach();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_parent;
    std::function<void(QPainter&)> m_paint;
    QMargins m_reach;
};

} // namespace quillo
