/*
 * Builds the shared skeleton of an inspector column: a fixed-width widget holding a scroll area
 * whose content carries the cards, then a hairline and an action bar pinned below, plus a
 * DeveloperConfirmPresenter for the model. The returned frame only points at these widgets; each
 * belongs to the inspector through Qt parenting, the content through the scroll area.
 */
#include "app/workspace/inspectors/inspector_frame.h"

#include "app/ui/display_components.h"
#include "app/ui/scroll_indicator.h"
#include "app/ui/style/spacing.h"
#include "app/workspace/inspectors/developer_confirm_presenter.h"

#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillo {

InspectorFrame buildInspectorFrame(QWidget& inspector, AppModel& model)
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
    // Resizable content follows the viewport's width, and with the horizontal bar off the cards
    // never scroll sideways.
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.content = new QWidget;
    frame.content->setAutoFillBackground(false);
    // Neither the content nor the viewport fills its background, so the inspector's window colour
    // shows behind the cards.
    frame.scroll->viewport()->setAutoFillBackground(false);
    frame.cards = new QVBoxLayout(frame.content);
    frame.cards->setContentsMargins(style::Spacing::inspectorGutter, style::Spacing::inspectorTop,
                                    style::Spacing::inspectorGutter, style::Spacing::inspectorBottom);
    frame.cards->setSpacing(style::Spacing::inspectorCardGap);
    frame.scroll->setWidget(frame.content);
    new ScrollIndicator(frame.scroll);
    // Stretch 1 gives the scroll area all spare height, which keeps the hairline and bar at the
    // bottom.
    column->addWidget(frame.scroll, 1);

    column->addWidget(new Hairline(&inspector));
    frame.bar = new QWidget(&inspector);
    frame.bar->setObjectName(QStringLiteral("actionBar"));
    frame.actions = new QVBoxLayout(frame.bar);
    frame.actions->setContentsMargins(style::Spacing::inspectorGutter, style::Spacing::inspectorActionsPadding,
                                      style::Spacing::inspectorGutter, style::Spacing::inspectorActionsPadding);
    frame.actions->setSpacing(style::Spacing::inspectorActionGap);
    column->addWidget(frame.bar);
    frame.developerConfirm = new DeveloperConfirmPresenter(model, inspector);
    return frame;
}

QWidget* makeAttentionSlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    slot->setObjectName(QStringLiteral("deviceAttentionSlot"));
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no size constraint and an ignored horizontal policy, a banner placed in the slot cannot
    // widen the fixed-width inspector; the slot starts hidden.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    slot->hide();
    return slot;
}

} // namespace quillo
