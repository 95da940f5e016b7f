#include "app/gui/kit/sheet_host.h"

#include "app/gui/kit/accessible_class.h"
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/cover_layer.h"
#include "app/gui/kit/focus_chain.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {
namespace {

constexpr int windowMargin = style::Spacing::sheetWindowMargin;
constexpr qreal panelRadius = style::Radius::sheet;

bool isReadOnlyText(const QWidget* widget)
{
    const auto* edit = qobject_cast<const QPlainTextEdit*>(widget);
    return edit && edit->isReadOnly();
}

// The sheet's panel: window-coloured, rounded, outlined.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* parent)
        : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painter.fillPath(preparedRoundedRect(box, panelRadius), brandColor(BrandColor::windowBg, this));
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
        painter.drawPath(preparedRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), panelRadius - 0.5));
    }
};

// The sheet as screen readers find it: a modal dialog named by its view's window title, standing where its panel is
// drawn (the scrim around it is no part of it).
class SheetAccessible final : public QAccessibleWidget {
public:
    explicit SheetAccessible(SheetHost* host)
        : QAccessibleWidget(host, QAccessible::Dialog)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QWidget* view = host()->view();
            return view ? view->windowTitle() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }

    QRect rect() const override
    {
        const QRect panel = host()->panelRect();
        return QRect(host()->mapToGlobal(panel.topLeft()), panel.size());
    }

private:
    SheetHost* host() const { return static_cast<SheetHost*>(widget()); }
};

QAccessibleInterface* sheetAccessible(const QString& className, QObject* object)
{
    auto* host = askedForClass<SheetHost>(className, object);
    return host ? new SheetAccessible(host) : nullptr;
}

// Tells screen readers, and `parent` itself, that what they find under `parent` changed: a sheet came up over it or
// went.
void announceCoverChange(QWidget* parent)
{
    if (parent) {
        QAccessibleEvent changed(parent, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
        QEvent covered(SheetHost::coverChangedEvent());
        QCoreApplication::sendEvent(parent, &covered);
    }
}

} // namespace

bool coveredBySheet(const QWidget* widget)
{
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent) {
        return false;
    }
    // Siblings later in the list are stacked above.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* sheet = qobject_cast<const SheetHost*>(siblings[i]);
        if (sheet && sheet->isPresented()) {
            return true;
        }
    }
    return false;
}

SheetHost::SheetHost(QWidget* over)
    : QWidget(over)
    , m_panel(new SheetPanel(this))
    , m_shown(new Tween(this, [this] {
        placePanel();
        update();
    }))
{
    setObjectName(QStringLiteral("sheetHost"));
    m_panel->setObjectName(QStringLiteral("sheetPanel"));
    // The scrim is no control: it holds the focus only for a view without any (see takeFocus).
    setFocusPolicy(Qt::NoFocus);
    over->installEventFilter(this);
    m_panel->installEventFilter(this);
    // Installing it again changes nothing.
    QAccessible::installFactory(&sheetAccessible);
    hide();
}

void SheetHost::present(const Factory& makeView, std::function<void()> onDismiss)
{
    const bool coming = !m_view;
    if (m_view) {
        delete m_view;
    } else {
        QWidget* focus = QApplication::focusWidget();
        m_focusBefore = focus && focus->window() == window() ? focus : nullptr;
    }
    m_onDismiss = std::move(onDismiss);
    m_view = makeView();
    m_view->setParent(m_panel);
    m_panel->layout()->addWidget(m_view);
    m_view->show();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_shown->jumpTo(0);
    m_shown->animateTo(1, style::Motion::sheetPresent);
    placePanel();
    if (coming) {
        announceCoverChange(parentWidget());
    }
    takeFocus();
}

QEvent::Type SheetHost::coverChangedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void SheetHost::takeFocus()
{
    if (!m_view) {
        return;
    }
    // The first control of the sheet that takes the keyboard, passing over read-only texts (a caret would blink in
    // one as the sheet opens), else the host; the sheet's own keys (Return on "Done", Esc) reach its view or the
    // host from either. No keyboard brought the focus here: nothing is ringed.
    const QList<QWidget*> stops = layerStops(m_view);
    const auto control = std::find_if(stops.begin(), stops.end(), [](QWidget* stop) { return !isReadOnlyText(stop); });
    QWidget* first = control != stops.end() ? *control : stops.value(0);
    if (first) {
        first->setFocus(Qt::PopupFocusReason);
    } else {
        setFocus(Qt::PopupFocusReason);
    }
}

bool SheetHost::focusNextPrevChild(bool next)
{
    if (m_view && cycleFocusInLayer(m_view, next)) {
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void SheetHost::dismiss()
{
    if (!m_view) {
        return;
    }
    // A fresh view is built on the next opening: drop this one now.
    delete m_view;
    hide();
    announceCoverChange(parentWidget());
    // The keyboard goes back where it was before the sheet came up.
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled()) {
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    }
    m_focusBefore = nullptr;
    auto onDismiss = std::move(m_onDismiss);
    m_onDismiss = {};
    if (onDismiss) {
        onDismiss();
    }
    Q_EMIT dismissed();
}

bool SheetHost::requestDismiss()
{
    if (!m_view) {
        return false;
    }
    QCloseEvent close;
    QCoreApplication::sendEvent(m_view, &close);
    if (!close.isAccepted()) {
        return false;
    }
    dismiss();
    return true;
}

QRect SheetHost::panelRect() const
{
    return m_panel->geometry();
}

void SheetHost::placePanel()
{
    if (!m_view) {
        return;
    }
    const QSize room = size() - QSize(2 * windowMargin, 2 * windowMargin);
    const QSize hint = m_panel->layout()->totalSizeHint();
    const int width = std::clamp(hint.width(), std::min(360, room.width()), room.width());
    int height = m_panel->layout()->hasHeightForWidth() ? m_panel->layout()->totalHeightForWidth(width) : hint.height();
    height = std::min(height, room.height());
    // Slides up a little as it appears.
    const int lift = int((1 - std::clamp(m_shown->value(), 0.0, 1.0)) * 16);
    m_panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2 + lift, width, height);
}

bool SheetHost::event(QEvent* event)
{
    if (keepKeyInLayer(event)) {
        return true;
    }
    return QWidget::event(event);
}

void SheetHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeOf(this);
    const qreal shown = std::clamp(m_shown->value(), 0.0, 1.0);
    painter.fillRect(rect(), brandColor(BrandColor::scrim, scheme, shown));
    if (m_view) {
        ShadowCache::shared().paint(painter, QRectF(m_panel->geometry()), panelRadius,
                                    style::Elevation::sheet.spec(scheme, shown));
    }
}

void SheetHost::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SheetHost::mousePressEvent(QMouseEvent* event)
{
    // A click on the scrim is swallowed: the sheet is modal and closes only through its own controls or Esc.
    event->accept();
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        placePanel();
    }
    // The view grew or shrank (a status row or a callout came or went): the panel follows its new height.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        const bool handled = QWidget::eventFilter(watched, event);
        placePanel();
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
