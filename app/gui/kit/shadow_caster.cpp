#include "app/gui/kit/shadow_caster.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace quillo {
namespace {

constexpr const char* hostName = "quillo.shadowHost";

// Paints the shadows of a parent's casting children after the parent's own paint event.
class ShadowHost final : public QObject {
public:
    static ShadowHost* of(QWidget* parent, bool create)
    {
        if (auto* host = parent->findChild<ShadowHost*>(QString::fromLatin1(hostName), Qt::FindDirectChildrenOnly)) {
            return host;
        }
        if (!create) {
            return nullptr;
        }
        auto* host = new ShadowHost(parent);
        host->setObjectName(QString::fromLatin1(hostName));
        parent->installEventFilter(host);
        return host;
    }

    void add(ShadowCaster* caster) { m_casters.push_back(caster); }
    void remove(ShadowCaster* caster) { std::erase(m_casters, QPointer<ShadowCaster>(caster)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::Paint || m_painting) {
            return false;
        }
        auto* parentWidget = static_cast<QWidget*>(watched);
        // A scroll area paints its viewport through its own filter, which must see the event: leave it alone.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parentWidget->parentWidget());
            area && area->viewport() == parentWidget) {
            return false;
        }
        // Let the parent paint itself first (QObject::event is public; this is the widget's own handler).
        m_painting = true;
        static_cast<QObject*>(parentWidget)->event(event);
        m_painting = false;
        QPainter painter(parentWidget);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        for (const auto& caster : m_casters) {
            QWidget* widget = caster ? caster->widget() : nullptr;
            if (!widget || widget->isHidden() || widget->parentWidget() != parentWidget) {
                continue;
            }
            painter.save();
            painter.translate(widget->pos());
            caster->paintShadow(painter);
            painter.restore();
        }
        return true;
    }

private:
    explicit ShadowHost(QWidget* parent)
        : QObject(parent)
    {}

    std::vector<QPointer<ShadowCaster>> m_casters;
    bool m_painting = false;
};

} // namespace

ShadowCaster::ShadowCaster(QWidget* widget, std::function<void(QPainter&)> paint, QMargins reach)
    : QObject(widget)
    , m_widget(widget)
    , m_paint(std::move(paint))
    , m_reach(reach)
{
    widget->installEventFilter(this);
    attach();
}

ShadowCaster::~ShadowCaster()
{
    // Nothing to undo: the host holds casters by QPointer, and the widget's hide on destruction already asked
    // the parent to repaint the shadow's area. The parent may itself be half destroyed here.
}

QWidget* ShadowCaster::widget() const
{
    return m_widget;
}

void ShadowCaster::paintShadow(QPainter& painter) const
{
    if (m_paint) {
        m_paint(painter);
    }
}

void ShadowCaster::setReach(QMargins reach)
{
    refresh();
    m_reach = reach;
    refresh();
}

void ShadowCaster::refresh()
{
    if (m_parent && m_widget) {
        m_parent->update(m_widget->geometry().marginsAdded(m_reach));
    }
}

void ShadowCaster::attach()
{
    detach();
    if (m_widget && m_widget->parentWidget()) {
        m_parent = m_widget->parentWidget();
        ShadowHost::of(m_parent, true)->add(this);
    }
}

void ShadowCaster::detach()
{
    if (m_parent) {
        if (auto* host = ShadowHost::of(m_parent, false)) {
            host->remove(this);
        }
        m_parent->update();
    }
    m_parent = nullptr;
}

bool ShadowCaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::ParentChange:
            attach();
            break;
        case QEvent::Move:
            if (m_parent) {
                // Both where the shadow was and where it is now.
                m_parent->update();
            }
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            refresh();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
