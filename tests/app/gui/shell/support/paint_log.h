#pragma once
// Records which widgets of one window repaint, and how much of them: what a test of "only this may repaint"
// asserts on, and what a hunt for needless repaints prints.
#include <QList>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QStringList>

class QWidget;

namespace shelltest {

class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget& window);
    ~PaintLog() override;

    void clear()
    {
        m_areas.clear();
        m_bounds.clear();
    }
    // Repaints inside these widgets (themselves included) are not recorded: views with time texts of their own.
    void ignoreWithin(QList<const QWidget*> widgets) { m_ignored = std::move(widgets); }
    // One entry per repainted widget: its class and object name (an unnamed one also names its nearest named
    // ancestor), with the painted area in logical pixels and where it lies in the window.
    const QMap<QString, qint64>& areas() const { return m_areas; }
    QStringList lines() const;

    static QString describe(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QMap<QString, qint64> m_areas;
    QMap<QString, QRect> m_bounds;
    QList<const QWidget*> m_ignored;
};

} // namespace shelltest
