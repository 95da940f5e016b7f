#include "app/gui/workspace/inspectors/inspector_frame.h"

#include "app/gui/kit/display_components.h"
#include "app/gui/kit/scroll_indicator.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/workspace/inspectors/developer_confirm_presenter.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Shown only while it is wanted and a banner in it draws something: a visible slot, however empty, would still
// take the column's spacing on both sides.
class AttentionSlot final : public QWidget {
public:
    explicit AttentionSlot(QWidget* parent)
        : QWidget(parent)
    {}

    void setVisible(bool visible) override
    {
        m_wanted = visible;
        applyVisibility();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (event->type() == QEvent::ChildAdded) {
                child->installEventFilter(this);
            }
            applyVisibility();
        }
        return QWidget::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent when a child is shown or hidden itself, whether or not the slot is on screen.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            applyVisibility();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void applyVisibility()
    {
        bool content = false;
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            content = content || (widget && !widget->isWindow() && widget->isVisibleTo(this));
        }
        const bool visible = m_wanted && content;
        if (visible == isHidden()) {
            QWidget::setVisible(visible);
        }
    }

    bool m_wanted = false;
};

// The layout sees the widget less its overhang; the widget gets its slot plus the overhang.
class OverhangItem final : public QWidgetItem {
public:
    OverhangItem(QWidget* widget, QMargins overhang)
        : QWidgetItem(widget)
        , m_overhang(overhang)
    {}

    QSize sizeHint() const override { return shrunk(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return shrunk(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return shrunk(QWidgetItem::maximumSize()); }
    int heightForWidth(int width) const override
    {
        const int height = QWidgetItem::heightForWidth(width + horizontal());
        return height < 0 ? height : height - vertical();
    }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    void setGeometry(const QRect& rect) override
    {
        if (isEmpty()) {
            return;
        }
        // Where a widget of the box's size would stand in the rectangle (centred where the box is smaller), grown
        // by the overhang. Not through QWidgetItem, which would bound the grown rectangle by the box's size.
        const QSize box = rect.size().boundedTo(maximumSize());
        const QPoint corner(rect.x() + (rect.width() - box.width()) / 2, rect.y() + (rect.height() - box.height()) / 2);
        widget()->setGeometry(QRect(corner, box).marginsAdded(m_overhang));
    }
    QRect geometry() const override { return QWidgetItem::geometry().marginsRemoved(m_overhang); }

private:
    int horizontal() const { return m_overhang.left() + m_overhang.right(); }
    int vertical() const { return m_overhang.top() + m_overhang.bottom(); }
    QSize shrunk(QSize size) const
    {
        // The largest sizes stay as they are (subtracting from QWIDGETSIZE_MAX would only look odd).
        const int width = size.width() >= QWIDGETSIZE_MAX ? size.width() : std::max(0, size.width() - horizontal());
        const int height = size.height() >= QWIDGETSIZE_MAX ? size.height() : std::max(0, size.height() - vertical());
        return QSize(width, height);
    }

    QMargins m_overhang;
};

// The bar of actions under the cards, with a hairline laid over its top edge: the line is the bar's first row of
// pixels, not a row of its own above it.
class ActionBar final : public QWidget {
public:
    explicit ActionBar(QWidget* parent)
        : QWidget(parent)
        , m_hairline(new Hairline(this))
    {
        m_hairline->setObjectName(QStringLiteral("actionBarHairline"));
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        // An action or hint shown or hidden changes the bar's height. Qt would lay the column out for it an event
        // later, after a frame that shows the bar at its old height: the column is laid out now.
        if (event->type() == QEvent::LayoutRequest && parentWidget() && parentWidget()->isVisible() &&
            parentWidget()->layout()) {
            parentWidget()->layout()->activate();
        }
        return handled;
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_hairline->setGeometry(0, 0, width(), m_hairline->height());
        m_hairline->raise();
    }

private:
    Hairline* m_hairline;
};

} // namespace

void addWithOverhang(QBoxLayout& layout, QWidget* widget, QMargins overhang)
{
    layout.addItem(new OverhangItem(widget, overhang));
}

void addWithShadowOverhang(QBoxLayout& layout, QWidget* widget, QMargins overhang)
{
    if (widget->layout()) {
        widget->layout()->setContentsMargins(overhang);
    }
    addWithOverhang(layout, widget, overhang);
}

InspectorFrame buildInspectorFrame(QWidget& inspector, PhoneSetup& setup)
{
    inspector.setFixedWidth(kInspectorWidth);
    inspector.setAutoFillBackground(true);
    inspector.setBackgroundRole(QPalette::Window);
    auto* column = new QVBoxLayout(&inspector);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    InspectorFrame frame;
    frame.scroll = new QScrollArea(&inspector);
    frame.scroll->setObjectName(QStringLiteral("inspectorScroll"));
    frame.scroll->setFrameShape(QFrame::NoFrame);
    // The column scrolls by wheel and follows the focused control; the area itself offers a keyboard nothing.
    frame.scroll->setFocusPolicy(Qt::NoFocus);
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.content = new QWidget;
    frame.content->setAutoFillBackground(false);
    frame.scroll->viewport()->setAutoFillBackground(false);
    frame.cards = new QVBoxLayout(frame.content);
    frame.cards->setContentsMargins(style::Spacing::inspectorGutter, style::Spacing::inspectorTop,
                                    style::Spacing::inspectorGutter, style::Spacing::inspectorBottom);
    frame.cards->setSpacing(style::Spacing::inspectorCardGap);
    frame.scroll->setWidget(frame.content);
    new ScrollIndicator(frame.scroll);
    column->addWidget(frame.scroll, 1);

    frame.bar = new ActionBar(&inspector);
    frame.bar->setObjectName(QStringLiteral("actionBar"));
    frame.actions = new QVBoxLayout(frame.bar);
    frame.actions->setContentsMargins(style::Spacing::inspectorGutter, style::Spacing::inspectorActionsPadding,
                                      style::Spacing::inspectorGutter, style::Spacing::inspectorActionsPadding);
    frame.actions->setSpacing(style::Spacing::inspectorActionGap);
    column->addWidget(frame.bar);
    frame.developerConfirm = new DeveloperConfirmPresenter(setup, inspector);
    return frame;
}

QWidget* makeAttentionSlot(QWidget* parent)
{
    auto* slot = new AttentionSlot(parent);
    slot->setObjectName(QStringLiteral("deviceAttentionSlot"));
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    slot->hide();
    return slot;
}

} // namespace quillo
