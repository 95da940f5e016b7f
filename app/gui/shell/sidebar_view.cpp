/*
 * Builds and drives the window's left column. A vertical layout holds two alternative headers, the
 * "Simulate" and "Library" row groups with a hairline rule between them, a stretch, and the phone
 * card. Every model signal the column follows feeds one RefreshCoalescer, so a burst of changes
 * leads to a single refresh. That refresh re-reads the collapsed flag, each row's selection and
 * badge, and the live dot. When the flag has changed, applyLayout swaps visibility, margins and
 * alignment and passes the state on to each row and to the card. SidebarRow paints itself from its
 * info, a selection tween, its hover state and its badge, and reports changes in selection and
 * badge to screen readers.
 */
#include "app/gui/shell/sidebar_view.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/brand_logo_mark.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/refresh_coalescer.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/shell/device_card.h"
#include "app/gui/shell/sidebar_accessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

namespace {

// The sidebar's collapse and expand controls: the "sidebar.left" symbol, on a surface box when expanding.
class SidebarToggleButton final : public FocusableButton {
public:
    // boxed selects the expand variant used in the collapsed header; false selects the collapse
    // variant in the expanded header. The name, the size and the painted box all follow from it.
    SidebarToggleButton(bool boxed, QWidget* parent)
        : FocusableButton(parent)
        , m_boxed(boxed)
    {
        setObjectName(boxed ? QStringLiteral("sidebarExpandButton") : QStringLiteral("sidebarCollapseButton"));
        // A symbol only: screen readers say the tooltip's words, without the shortcut.
        setAccessibleName(boxed ? QStringLiteral("Expand sidebar") : QStringLiteral("Collapse sidebar"));
        // The tooltip is the accessible name followed by the shortcut in native notation, for
        // example "Collapse sidebar (Ctrl+\)" where the desktop writes Ctrl that way.
        setToolTip(
            accessibleName() +
            QStringLiteral(" (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_Backslash).toString(QKeySequence::NativeText)));
        const style::ControlSize size =
            boxed ? style::Controls::sidebar.expandButton : style::Controls::sidebar.collapseButton;
        setFixedSize(size.width, size.height);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The order is the box, then the symbol, then the focus ring, so the ring stays visible on top
    // of everything.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_boxed) {
            painter.fillPath(preparedRoundedRect(rect(), style::Radius::sidebarToggle),
                             brandColor(BrandColor::surface, this));
        }
        paintSymbol(painter, rect(), SymbolName("sidebar.left"), 13, brandColor(BrandColor::secondary, this));
        paintKeyboardFocus(painter, focusRingPath(QRectF(rect()), style::Radius::sidebarToggle));
    }

private:
    bool m_boxed;
};

// A fixed-size circle filled with the success colour. SidebarView alone decides whether it is
// visible.
class LiveDot final : public QWidget {
public:
    explicit LiveDot(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sidebarLiveDot"));
        setFixedSize(style::Controls::sidebar.liveDot, style::Controls::sidebar.liveDot);
        setToolTip(QStringLiteral("Location simulation active"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brandColor(BrandColor::success, this));
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// ---- rows -------------------------------------------------------------------------------------------------

SidebarRow::SidebarRow(const SidebarRowInfo& info, QWidget* parent)
    : FocusableButton(parent)
    , m_info(info)
{
    // Each section appears once in the row tables, so this name is unique for each row.
    setObjectName(QStringLiteral("sidebarRow_") + caseName(info.section));
    setToolTip(info.title);
    setText(info.title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tween belongs to the row and repaints it on every step; paintEvent reads its value as a
    // blend between 0 and 1.
    m_selection = new Tween(this, [this] { update(); });
    // Installs the accessibility factory before a screen reader can first ask for this row's
    // interface.
    readSidebarSections();
}

void SidebarRow::setSelected(bool selected)
{
    // refresh calls this for every row on each pass. Returning early keeps an unchanged row from
    // restarting its animation and from announcing again.
    if (selected == m_selected) {
        return;
    }
    // The flag flips at once, so the font and the symbol switch immediately while the fill and the
    // colour fade with the tween.
    m_selected = selected;
    m_selection->animateTo(selected ? 1.0 : 0.0, style::Motion::rowSelection);
    update();
    announceSelection(this);
}

void SidebarRow::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed) {
        return;
    }
    m_collapsed = collapsed;
    // A collapsed row takes the fixed width of its sizeHint so its group can centre it; an
    // expanded row stretches across the column.
    setSizePolicy(collapsed ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tells the layout that the size hint changed along with the policy.
    updateGeometry();
    update();
}

void SidebarRow::setBadge(std::optional<qsizetype> badge)
{
    // Skipping an equal badge keeps every refresh from posting an accessibility event.
    if (badge == m_badge) {
        return;
    }
    m_badge = badge;
    update();
    // The row's accessible description is its count, so screen readers are told it changed.
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

namespace {

constexpr qreal rowPadding = style::Spacing::sidebarRowPadding;
// The title begins after the padding, an 18-wide symbol slot and a 9-pixel gap.
constexpr qreal titleLeft = rowPadding + 18 + 9;
constexpr qreal hintGap = style::Spacing::sidebarShortcutGap;

// shownTitle uses this same font, so the elision matches the weight that is actually drawn.
QFont rowTitleFont(bool selected)
{
    return brandFont(selected ? style::TypeScale::sidebarRowSelected : style::TypeScale::sidebarRow);
}

QFont hintFont()
{
    return brandFont(style::TypeScale::sidebarShortcut);
}

} // namespace

bool SidebarRow::hintShown() const
{
    // Every hovered row without a count shows its shortcut, the selected one too; where "Ctrl+1" leaves the
    // title too little room, the title is cut short instead.
    return !m_collapsed && m_hovering && !m_badge && !m_info.hint.isEmpty();
}

namespace {

QFont countFont()
{
    return brandFont(style::TypeScale::sidebarCount);
}

} // namespace

qreal SidebarRow::titleRoom() const
{
    // Starts from the trailing edge and subtracts whatever sits there: the count capsule or the
    // hint.
    qreal trailing = width() - rowPadding;
    if (m_badge) {
        // The capsule is the digits plus 12 of padding, as in paintEvent, plus a 6-pixel gap. If
        // the digits "12" measure 14, the title loses 32.
        trailing -= tabularWidth(countFont(), QString::number(*m_badge)) + 12 + 6;
    } else if (hintShown()) {
        trailing -= QFontMetricsF(hintFont()).horizontalAdvance(m_info.hint) + hintGap;
    }
    // Clamped at 0, so a very narrow row leaves no room for the title rather than negative room.
    return std::max<qreal>(0, trailing - titleLeft);
}

QString SidebarRow::shownTitle() const
{
    return QFontMetricsF(rowTitleFont(m_selected)).elidedText(m_info.title, Qt::ElideRight, titleRoom());
}

QSize SidebarRow::sizeHint() const
{
    // With the Fixed policy, the collapsed size sets the row's actual width.
    const style::ControlSize size = m_collapsed ? style::Controls::sidebar.rowCollapsed : style::Controls::sidebar.row;
    return QSize(size.width, size.height);
}

void SidebarRow::enterEvent(QEnterEvent* event)
{
    // The hover flag drives both the tint and hintShown, so the row repaints. The event is then
    // passed on to the button.
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event)
{
    // Clears the hover flag, which hides the hint and the tint.
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal radius = m_collapsed ? style::Radius::sidebarRowCollapsed : style::Radius::sidebarRow;
    const qreal selection = m_selection->value();
    // The hover tint is transparent when the row isn't hovered.
    const QColor hoverFill = m_hovering ? withOpacity(brandColor(BrandColor::text, this), 0.05) : QColor(0, 0, 0, 0);
    // Blends by the tween's value: at 0 only the hover tint shows, at 1 the selected colour, and
    // at 0.5 a mix halfway between them.
    const QColor fill = mixColors(hoverFill, brandColor(BrandColor::selected, this), selection);
    // A row that is neither hovered nor selected paints no fill.
    if (fill.alpha() > 0) {
        painter.fillPath(preparedRoundedRect(box, radius), fill);
    }
    // The focus ring is drawn before the symbol and the text, so they lie on top of it.
    paintKeyboardFocus(painter, focusRingPath(box, radius));
    const QColor content =
        mixColors(brandColor(BrandColor::text, this), brandColor(BrandColor::accent, this), selection);
    const RowSymbol form = rowSymbol(m_info, m_selected);
    // An unknown name falls back to the "location" symbol, so a symbol is always drawn.
    const SymbolName symbol = SymbolName::findOr(form.name, SymbolName("location"));
    const auto paintRowSymbol = [&](const QRectF& where, qreal size) {
        if (form.traced) {
            paintSymbolOutline(painter, where, symbol, size, content);
        } else {
            paintSymbol(painter, where, symbol, size, content);
        }
    };

    // When collapsed, only the symbol shows, centred in the whole box; the title, the count and
    // the hint are left out.
    if (m_collapsed) {
        paintRowSymbol(box, 14);
        if (m_badge) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(brandColor(BrandColor::accent, this));
            // The count shrinks to a 6×6 accent dot, 6 in from the top and the right edge, at x =
            // right − 12.
            painter.drawEllipse(QRectF(box.right() - 6 - 6, box.top() + 6, 6, 6));
        }
        return;
    }

    // The symbol sits in an 18-wide slot starting at x = 10, ahead of titleLeft.
    paintRowSymbol(QRectF(10, 0, 18, box.height()), 13);
    const qreal trailing = box.right() - rowPadding;
    if (m_badge) {
        const QFont font = countFont();
        const QString count = QString::number(*m_badge);
        const qreal textWidth = tabularWidth(font, count);
        const qreal height = QFontMetricsF(font).height() + 4;
        // The capsule's right edge sits at trailing. It is the text width plus 12 wide, the font
        // height plus 4 high, and centred vertically.
        const QRectF capsule(trailing - textWidth - 12, (box.height() - height) / 2, textWidth + 12, height);
        // A selected row uses a 12% accent tint with accent digits; other rows use the surface
        // colour with secondary digits.
        painter.fillPath(preparedCapsule(capsule), m_selected ? withOpacity(brandColor(BrandColor::accent, this), 0.12)
                                                              : brandColor(BrandColor::surface, this));
        painter.setFont(font);
        painter.setPen(brandColor(m_selected ? BrandColor::accent : BrandColor::secondary, this));
        drawTabularText(painter, capsule, Qt::AlignCenter, count);
    } else if (hintShown()) {
        const QFont font = hintFont();
        const qreal width = QFontMetricsF(font).horizontalAdvance(m_info.hint);
        painter.setFont(font);
        painter.setPen(brandColor(BrandColor::tertiary, this));
        painter.drawText(QRectF(trailing - width, 0, width, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                         m_info.hint);
    }
    painter.setFont(rowTitleFont(m_selected));
    painter.setPen(content);
    // The rectangle is titleRoom wide, the same width the elision used, so the drawn title never
    // runs into the count or the hint.
    painter.drawText(QRectF(titleLeft, 0, titleRoom(), box.height()), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
}

// ---- the column --------------------------------------------------------------------------------------------

SidebarView::SidebarView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_collapsed(model.preferences().sidebarCollapsed())
{
    // Every model signal schedules this coalescer instead of calling refresh directly, so several
    // changes in one turn lead to one refresh before timers run.
    m_refresh = new RefreshCoalescer(
        this, [this] { refresh(); }, RefreshCoalescer::Timing::beforeTimers);
    setObjectName(QStringLiteral("sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Both headers are built here; applyLayout shows exactly one of them.
    buildExpandedHeader(*column);
    buildCollapsedHeader(*column);

    // The first group's caption gets no top space; the Library group below gets extra space above
    // its caption.
    addGroup(*column, QStringLiteral("Simulate"), simulateRows(), 0);
    // The rule between the groups is shown only when collapsed, where the captions are hidden and
    // the groups would otherwise run together.
    m_groupRule = new QWidget(this);
    auto* rule = new QVBoxLayout(m_groupRule);
    rule->setContentsMargins(style::Spacing::sidebarRulePaddingX, style::Spacing::sidebarRulePaddingY,
                             style::Spacing::sidebarRulePaddingX, style::Spacing::sidebarRulePaddingY);
    rule->addWidget(new Hairline(m_groupRule));
    column->addWidget(m_groupRule);
    addGroup(*column, QStringLiteral("Library"), libraryRows(), style::Spacing::sidebarLibraryCaptionTop);

    // The stretch pushes the card to the bottom, and the spacing keeps at least a fixed gap above
    // it.
    column->addStretch(1);
    column->addSpacing(style::Spacing::sidebarCardGap);
    // The card receives the collapsed state read from preferences at construction, and applyLayout
    // sets it again below.
    m_card = new DeviceCard(m_model.devicePoll(), m_model.sessionRecord(), m_model.preferences(), m_collapsed, this);
    column->addWidget(m_card);

    // applyLayout sets visibility for the starting flag, followModel connects the signals, and
    // refresh fills in selection, badges and the dot. Because m_collapsed already matches, refresh
    // does not lay out again.
    applyLayout();
    followModel();
    refresh();
}

void SidebarView::buildExpandedHeader(QVBoxLayout& column)
{
    // Expanded header: mark, name, live dot and the collapse button. The empty band above it belongs to the
    // header, so the mark's shadow, which the header paints, has room above the mark.
    m_expandedHeader = new QWidget(this);
    m_expandedHeader->setObjectName(QStringLiteral("sidebarExpandedHeader"));
    auto* header = new QHBoxLayout(m_expandedHeader);
    header->setContentsMargins(style::Spacing::sidebarHeaderPaddingX, style::Spacing::sidebarTop,
                               style::Spacing::sidebarHeaderPaddingX, style::Spacing::sidebarHeaderBottom);
    header->setSpacing(style::Spacing::sidebarHeaderGap);
    auto* mark = new BrandLogoMark(style::Controls::sidebar.brandMark, m_expandedHeader);
    mark->setObjectName(QStringLiteral("sidebarLogoMark"));
    header->addWidget(mark);
    auto* names = new QVBoxLayout;
    names->setSpacing(style::Spacing::sidebarNameGap);
    auto* appName = new ElidedLabel(QStringLiteral("Quillo"), brandFont(style::TypeScale::sidebarAppName),
                                    BrandColor::text, m_expandedHeader);
    appName->setObjectName(QStringLiteral("sidebarAppName"));
    names->addWidget(appName);
    auto* appSubtitle = new ElidedLabel(QStringLiteral("Simulator"), brandFont(style::TypeScale::sidebarAppSubtitle),
                                        BrandColor::secondary, m_expandedHeader);
    appSubtitle->setObjectName(QStringLiteral("sidebarAppSubtitle"));
    names->addWidget(appSubtitle);
    header->addLayout(names, 1);
    m_liveDot = new LiveDot(m_expandedHeader);
    header->addWidget(m_liveDot);
    auto* collapse = new SidebarToggleButton(false, m_expandedHeader);
    // The click only flips the preference. The column changes once sidebarCollapsedChanged
    // schedules a refresh, which notices the new flag and calls applyLayout.
    connect(collapse, &QAbstractButton::clicked, this, [this] { m_model.preferences().toggleSidebar(); });
    header->addWidget(collapse);
    column.addWidget(m_expandedHeader);
}

void SidebarView::buildCollapsedHeader(QVBoxLayout& column)
{
    // Collapsed header: a smaller mark over the expand button.
    m_collapsedHeader = new QWidget(this);
    m_collapsedHeader->setObjectName(QStringLiteral("sidebarCollapsedHeader"));
    auto* small = new QVBoxLayout(m_collapsedHeader);
    small->setContentsMargins(0, style::Spacing::sidebarTop, 0, style::Spacing::collapsedHeaderBottom);
    small->setSpacing(style::Spacing::collapsedHeaderGap);
    auto* smallMark = new BrandLogoMark(style::Controls::sidebar.brandMarkCollapsed, m_collapsedHeader);
    smallMark->setObjectName(QStringLiteral("sidebarCollapsedLogoMark"));
    // Both parts are centred across the narrow collapsed column.
    small->addWidget(smallMark, 0, Qt::AlignHCenter);
    auto* expand = new SidebarToggleButton(true, m_collapsedHeader);
    connect(expand, &QAbstractButton::clicked, this, [this] { m_model.preferences().toggleSidebar(); });
    small->addWidget(expand, 0, Qt::AlignHCenter);
    column.addWidget(m_collapsedHeader);
}

void SidebarView::addGroup(QVBoxLayout& column, const QString& caption, const QList<SidebarRowInfo>& rowInfos,
                           int captionTop)
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("sidebarGroup_") + caption);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(style::Spacing::sidebarRowGap);
    // The caption's holder is kept in m_eyebrows so applyLayout can hide it when collapsed; its
    // margins give the caption its inset and top space.
    auto* eyebrowHolder = new QWidget(group);
    auto* eyebrowLayout = new QVBoxLayout(eyebrowHolder);
    eyebrowLayout->setContentsMargins(style::Spacing::sidebarGroupInset, captionTop, style::Spacing::sidebarGroupInset,
                                      style::Spacing::sidebarCaptionBottom);
    eyebrowLayout->addWidget(new SectionEyebrow(caption, eyebrowHolder));
    rows->addWidget(eyebrowHolder);
    m_eyebrows.append(eyebrowHolder);
    // The rows stand in a list of their own, which screen readers hear as the list of sections it is.
    auto* list = new SidebarSectionList(caption, group);
    auto* listRows = new QVBoxLayout(list);
    listRows->setContentsMargins(0, 0, 0, 0);
    listRows->setSpacing(style::Spacing::sidebarRowGap);
    rows->addWidget(list);
    for (const SidebarRowInfo& info : rowInfos) {
        auto* row = new SidebarRow(info, list);
        // The click only sets the section in the model. The row's selected look comes back through
        // sectionChanged and refresh. The section is captured by value.
        connect(row, &QAbstractButton::clicked, this,
                [this, section = info.section] { m_model.placeChoice().setSection(section); });
        listRows->addWidget(row);
        // m_rows holds the Simulate rows and then the Library rows, in the same order as the
        // tables.
        m_rows.append(row);
    }
    m_groups.append(group);
    column.addWidget(group);
}

void SidebarView::followModel()
{
    // What the rows and the live dot show; the badges count the route stops, the favorites and saved routes, and
    // the history.
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, m_refresh, &RefreshCoalescer::schedule);
    // All three library signals share one signature, so one loop connects them all to schedule.
    for (auto signal :
         {&PlaceLibrary::favoritesChanged, &PlaceLibrary::savedRoutesChanged, &PlaceLibrary::historyChanged}) {
        connect(&m_model.library(), signal, m_refresh, &RefreshCoalescer::schedule);
    }
    connect(&m_model.preferences(), &Preferences::sidebarCollapsedChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.placeChoice(), &PlaceChoice::sectionChanged, m_refresh, &RefreshCoalescer::schedule);
    connect(&m_model.routeEditor(), &RouteEditor::routeStopsChanged, m_refresh, &RefreshCoalescer::schedule);
}

SidebarRow* SidebarView::row(AppSection section) const
{
    // A linear search through every row. It returns nullptr for a section that neither table
    // lists.
    for (SidebarRow* row : m_rows) {
        if (row->info().section == section) {
            return row;
        }
    }
    return nullptr;
}

void SidebarView::refresh()
{
    // The layout is rebuilt only when the flag differs from the cached one, so a badge or
    // selection refresh does not reset margins or post a reorder event.
    if (m_model.preferences().sidebarCollapsed() != m_collapsed) {
        m_collapsed = m_model.preferences().sidebarCollapsed();
        applyLayout();
    }
    for (SidebarRow* row : m_rows) {
        // Each section appears once in the tables, so at most one row is selected.
        row->setSelected(row->info().section == m_model.placeChoice().section());
        row->setBadge(sidebarBadgeCount(m_model.library(), m_model.routeEditor(), row->info().section));
    }
    // The dot shows only while expanded and while a session exists; applyLayout uses the same
    // rule.
    m_liveDot->setVisible(!m_collapsed && m_model.sessionRecord().session().has_value());
}

QList<QWidget*> SidebarView::accessibleChildren() const
{
    QList<QWidget*> shown;
    // Goes through the children in creation order: both headers, the Simulate group, the rule, the
    // Library group, then the card. Hidden ones are included, and non-widget children such as the
    // coalescer are skipped.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) {
            continue;
        }
        // While collapsed, the card's tile takes the card's place, matching how
        // CardButtonAccessible reports the tile's parent.
        shown.append(widget == m_card && m_collapsed ? m_card->collapsedTile() : widget);
    }
    return shown;
}

void SidebarView::applyLayout()
{
    // The layouts switch at once; the window animates the width around them.
    m_expandedHeader->setVisible(!m_collapsed);
    m_collapsedHeader->setVisible(m_collapsed);
    // The rule is visible only while collapsed, the opposite of the captions.
    m_groupRule->setVisible(m_collapsed);
    for (QWidget* eyebrow : m_eyebrows) {
        eyebrow->setVisible(!m_collapsed);
    }
    for (QWidget* group : m_groups) {
        const int side = m_collapsed ? style::Spacing::collapsedGroupInset : style::Spacing::sidebarGroupInset;
        // Collapsed groups use the narrower inset and centre their contents.
        group->layout()->setContentsMargins(side, 0, side, 0);
        group->layout()->setAlignment(m_collapsed ? Qt::AlignHCenter : Qt::Alignment());
    }
    for (SidebarRow* row : m_rows) {
        row->setCollapsed(m_collapsed);
        // The row's parent is its SidebarSectionList. Centring works there because a collapsed row
        // has a fixed width.
        row->parentWidget()->layout()->setAlignment(row, m_collapsed ? Qt::AlignHCenter : Qt::Alignment());
    }
    m_liveDot->setVisible(!m_collapsed && m_model.sessionRecord().session().has_value());
    // Passes the state on to the card, which swaps to its tile when collapsed.
    m_card->setCollapsed(m_collapsed);
    // The reorder event is needed because accessibleChildren swaps the card for its tile when the
    // flag changes.
    QAccessibleEvent changed(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

void SidebarView::paintEvent(QPaintEvent*)
{
    // No behind-window blur here: the sidebar colour at 0.55 over the window background stands in for the
    // translucent material.
    QPainter painter(this);
    // The opaque window background goes first, so the 55% sidebar colour blends over a known base
    // and not over whatever lies behind the widget.
    painter.fillRect(rect(), brandColor(BrandColor::windowBg, this));
    painter.fillRect(rect(), withOpacity(brandColor(BrandColor::sidebar, this), 0.55));
}

} // namespace quillo
