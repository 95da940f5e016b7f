#include "app/gui/onboarding/guide_column_scroll.h"

#include "app/gui/onboarding/slim_scroll_bar.h"

#include <QScrollBar>

namespace quillo {

GuideColumnScroll::GuideColumnScroll(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("guideColumnScroll"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The column gets exactly the height its width needs, so the scroll area never resizes it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new SlimScrollBar);
    verticalScrollBar()->show(); // a bar put in after construction starts hidden
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GuideColumnScroll::scrolled);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &GuideColumnScroll::scrolled);
}

bool GuideColumnScroll::moreBelow() const
{
    const QScrollBar* bar = verticalScrollBar();
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && bar->value() < bar->maximum();
}

} // namespace quillo
