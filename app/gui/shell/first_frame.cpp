#include "app/gui/shell/first_frame.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <unistd.h>

namespace quillo {

namespace {

// Watches the window's paints until the first; the frame is complete once that paint, and those of the widgets in
// the window that follow it in the same pass, have run.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void(double)> report)
        : QObject(&window)
        , m_report(std::move(report))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_report(secondsSinceProcessStart() * 1000.0);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void(double)> m_report;
};

} // namespace

double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec + boot.tv_nsec / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}

void onFirstFrame(QWidget& window, std::function<void(double milliseconds)> report)
{
    new FirstFrameWatch(window, std::move(report));
}

} // namespace quillo
