/*
 * Draws and drives a floating joystick: a status capsule on top, a round pad with a knob in the
 * middle, and an auto-move lock button below. The HUD widget is masked to those three shapes, so
 * clicks elsewhere reach what lies under it. A separate Drawing widget, placed beside it under the
 * same parent and stacked beneath it, paints the face unclipped through paintFace(). refresh()
 * runs on joystick, motion, session, phase and pace signals; it restyles the lock button,
 * retargets the knob's tweens and repaints only what changed. Left drags on the pad become
 * setJoystick() calls on the model.
 */
#include "app/gui/workspace/joystick_pad.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/motion_values.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/joystick_pad_rules.h"
#include "app/gui/workspace/overlay_button.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr style::JoystickPadMetrics kPadMetrics = style::Controls::joystickPad;
constexpr qreal kPad = kPadMetrics.padDiameter;
constexpr qreal kKnob = kPadMetrics.knobDiameter;
constexpr qreal kCapsuleHeight = kPadMetrics.capsuleHeight;
constexpr qreal kStackGap = style::Spacing::joystickStackGap;
constexpr qreal kLockHeight = kPadMetrics.lockHeight;

// Room inside the widget beside and below the pad for the pad's shadow, and a pixel for the pad's antialiased edge.
qreal shadowRoom()
{
    // Uses the light scheme's shadow, so the widget's fixed size does not depend on the scheme.
    // The largest of the left, right and bottom reach is taken.
    const QMarginsF reach = ShadowCache::extent(style::Elevation::joystickPad.spec(ColorScheme::light));
    return std::max({reach.left(), reach.right(), reach.bottom()}) + 1;
}

} // namespace

// Paints the HUD unclipped: the HUD's own widget is masked to its shapes so that clicks beside them reach the map,
// and a mask would cut the pad's round edge to whole pixels.
class FloatingJoystickHUD::Drawing final : public QWidget {
public:
    // Transparent to the mouse, so presses go to the HUD stacked above it. With no system
    // background, only what paintFace draws covers the parent.
    Drawing(const FloatingJoystickHUD& hud, QWidget* parent)
        : QWidget(parent)
        , m_hud(hud)
    {
        setObjectName(QStringLiteral("joystickPadDrawing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_hud.paintFace(painter);
    }

private:
    const FloatingJoystickHUD& m_hud;
};

QRectF FloatingJoystickHUD::lockRect() const
{
    return QRectF(m_lock->geometry());
}

void FloatingJoystickHUD::updateHitArea()
{
    // The circle (a pixel wider for its antialiased edge), the capsule and the button: the rest of the widget
    // is see-through and takes no clicks, as if it were not there.
    QRegion area(padRect().toAlignedRect().adjusted(-1, -1, 1, 1), QRegion::Ellipse);
    area += capsuleRect().toAlignedRect();
    area += m_lock->geometry();
    // setMask is called only on a real change, since refresh() reaches this on every model signal
    // it listens to.
    if (area != mask()) {
        setMask(area);
    }
}

FloatingJoystickHUD::FloatingJoystickHUD(AppModel& model, double radius, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("joystickPad"));
    // Beside the HUD when it has a parent to share, so that the HUD's mask does not clip it.
    m_drawing = new Drawing(*this, parent ? parent : this);
    // Both tweens start at the model's current offset, so the knob does not slide in on first
    // show. Each tween repaints the drawing through its callback.
    m_knobX = new Tween(
        this, [this] { repaintDrawing(); }, m_model.joystick().joystickOffset().width());
    m_knobY = new Tween(
        this, [this] { repaintDrawing(); }, m_model.joystick().joystickOffset().height());
    m_lock = new OverlayButton({}, this);
    m_lock->setObjectName(QStringLiteral("autoMoveButton"));
    connect(m_lock, &QAbstractButton::clicked, this, [this] { m_model.joystick().toggleJoystickLock(); });
    // What the HUD shows: whether the pad is usable reads the phase; the status line reads the phase, the bearing,
    // the fraction, the pace (with the custom speed) and the session.
    for (auto signal : {&SessionJoystick::joystickLockedChanged, &SessionJoystick::joystickOffsetChanged,
                        &SessionJoystick::joystickBearingChanged, &SessionJoystick::joystickFractionChanged}) {
        connect(&m_model.joystick(), signal, this, &FloatingJoystickHUD::refresh);
    }
    connect(&m_model.sessionMotion(), &SessionMotion::motionChanged, this, &FloatingJoystickHUD::refresh);
    connect(&m_model.sessionRecord(), &SessionRecord::sessionChanged, this, &FloatingJoystickHUD::refresh);
    connect(&m_model.devicePoll(), &DevicePoll::phaseChanged, this, &FloatingJoystickHUD::refresh);
    for (auto signal : {&RouteEditor::paceChanged, &RouteEditor::customKmhChanged}) {
        connect(&m_model.routeEditor(), signal, this, &FloatingJoystickHUD::refresh);
    }
    // Width is the pad plus shadow room on both sides. Height stacks the capsule, a gap, the pad,
    // a gap, the lock button, and shadow room below.
    setFixedSize(int(kPad + 2 * shadowRoom()),
                 int(kCapsuleHeight + kStackGap + kPad + kStackGap + kLockHeight + shadowRoom()));
    placeDrawing();
    refresh();
}

FloatingJoystickHUD::~FloatingJoystickHUD()
{
    // The drawing paints from this HUD: it goes with it, wherever it lives (its parent may have deleted it first).
    if (m_drawing && m_drawing->parentWidget() != this) {
        delete m_drawing.data();
    }
}

// A null area means the whole drawing.
void FloatingJoystickHUD::repaintDrawing(const QRect& area)
{
    if (m_drawing) {
        m_drawing->update(area.isNull() ? m_drawing->rect() : area);
    }
}

// A drawing parented to the HUD covers the HUD's rect. A sibling drawing takes the HUD's geometry
// in the shared parent's coordinates and sits right under it in stacking order. The two stay
// aligned, and the HUD still gets the clicks its mask lets through.
void FloatingJoystickHUD::placeDrawing()
{
    if (!m_drawing) {
        return;
    }
    if (m_drawing->parentWidget() == this) {
        m_drawing->setGeometry(rect());
        return;
    }
    m_drawing->setGeometry(geometry());
    m_drawing->stackUnder(this);
}

// A sibling drawing is not hidden along with the HUD as a child would be, so it follows the HUD's
// visibility here.
void FloatingJoystickHUD::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (m_drawing && m_drawing->parentWidget() != this) {
        m_drawing->setVisible(visible);
    }
}

// Moves, resizes and restacking realign the drawing. On reparenting, the drawing moves into the
// new parent; setParent() hides a widget, so its visibility is set again from the HUD.
bool FloatingJoystickHUD::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        placeDrawing();
        break;
    case QEvent::ParentChange:
        if (m_drawing && parentWidget() && m_drawing->parentWidget() != parentWidget()) {
            m_drawing->setParent(parentWidget());
            m_drawing->setVisible(!isHidden());
        }
        placeDrawing();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Width is 9 of padding, the 6-wide dot, 5 of gap, the label's tabular width and 9 of padding,
// centred across the top. paintCapsule uses the same numbers: text at +20, width minus 29. A
// 60-wide label gives 89.
QRectF FloatingJoystickHUD::capsuleRect() const
{
    const QFont font = brandFont(style::TypeScale::joystickStatus);
    const qreal width = 9 + 6 + 5 + tabularWidth(font, hudStatusLabel(m_model)) + 9;
    return QRectF((this->width() - width) / 2, 0, width, kCapsuleHeight);
}

QRectF FloatingJoystickHUD::stackRect() const
{
    return capsuleRect().united(padRect()).united(lockRect());
}

// Left edge at shadowRoom; the widget is kPad plus twice that room wide, so the pad sits centred.
// It starts below the capsule and the gap.
QRectF FloatingJoystickHUD::padRect() const
{
    return QRectF(shadowRoom(), kCapsuleHeight + kStackGap, kPad, kPad);
}

// Restyles the lock button from the locked and usable state, recentres it under the pad and
// refreshes the hit area. It then retargets the knob: animated while a release springs it back,
// otherwise at once. Finally it compares a Face snapshot with the last one to choose between no
// repaint, the capsule area only, or the whole drawing.
void FloatingJoystickHUD::refresh()
{
    const QRectF lockBefore = lockRect();
    const bool locked = m_model.joystick().joystickLocked();
    const bool usable = m_model.sessionControls().canUseJoystick();
    OverlayButton::Look look;
    look.symbol = locked ? SymbolName("lock.fill") : SymbolName("lock.open");
    look.symbolSize = 10.5;
    look.text = locked ? QStringLiteral("Auto-Move On") : QStringLiteral("Auto-Move");
    look.font = brandFont(style::TypeScale::joystickAutoMove);
    look.foreground = locked ? ColorRef(BrandColor::onAccent)
                             : (usable ? ColorRef(BrandColor::text) : ColorRef(BrandColor::secondary));
    look.background = locked ? ColorRef(BrandColor::accent) : ColorRef(BrandColor::card);
    look.outline = locked ? ColorRef::clear() : ColorRef(BrandColor::border);
    look.disabledOpacity = 1.0; // the colours already say it is unavailable
    // 11 of padding, the 10.5 symbol, 5 of gap, the text and 11 of padding, rounded up; the height
    // is fixed at the lock height.
    const qreal width = 11 + 10.5 + 5 + QFontMetricsF(look.font).horizontalAdvance(look.text) + 11;
    look.fixedSize = QSizeF(std::ceil(width), kLockHeight);
    m_lock->setLook(look);
    m_lock->setEnabled(usable);
    m_lock->move(int((this->width() - m_lock->width()) / 2), int(padRect().bottom() + kStackGap));
    updateHitArea();
    const QSizeF offset = m_model.joystick().joystickOffset();
    // Only a new target moves the tweens, so repeated refreshes do not restart a running return
    // animation.
    if (m_knobX->target() != offset.width() || m_knobY->target() != offset.height()) {
        if (m_springBack) {
            m_knobX->animateTo(offset.width(), style::Motion::joystickKnobReturn);
            m_knobY->animateTo(offset.height(), style::Motion::joystickKnobReturn);
        } else {
            m_knobX->jumpTo(offset.width());
            m_knobY->jumpTo(offset.height());
        }
    }
    // The clock and most other changes of the model leave the HUD as it is: repaint only what changed.
    const Face face{m_model.sessionMotion().motion().is(MotionMode::Kind::joystick),
                    usable,
                    locked,
                    m_model.joystick().joystickBearing(),
                    hudStatusLabel(m_model),
                    capsuleRect()};
    // The lock rect can change while the face stays equal, so shapeChanged may still be due on the
    // early return below.
    const bool reshaped = face.capsule != m_face.capsule || lockRect() != lockBefore;
    if (face == m_face) {
        if (reshaped) {
            Q_EMIT shapeChanged();
        }
        return;
    }
    // The old face with the new status and capsule. If that equals the new face, only the
    // capsule's text or width changed. Then just the union of the old and new capsule is
    // repainted, grown by the capsule's shadow and a pixel.
    Face onlyStatus = m_face;
    onlyStatus.status = face.status;
    onlyStatus.capsule = face.capsule;
    if (onlyStatus == face) {
        const QMarginsF shadow = ShadowCache::extent(style::Elevation::joystickCapsule.spec(schemeOf(this)));
        repaintDrawing(m_face.capsule.united(face.capsule).marginsAdded(shadow).toAlignedRect().adjusted(-1, -1, 1, 1));
    } else {
        repaintDrawing();
    }
    m_face = face;
    if (reshaped) {
        Q_EMIT shapeChanged();
    }
}

// steering and usable are read from the model at paint time, not from m_face. The order is
// capsule, then pad, then knob, so the knob lies on top and its opacity change comes last.
void FloatingJoystickHUD::paintFace(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool steering = m_model.sessionMotion().motion().is(MotionMode::Kind::joystick);
    const bool usable = m_model.sessionControls().canUseJoystick();
    paintCapsule(painter, steering, usable);
    const QRectF pad = padRect();
    paintPad(painter, pad, steering);
    paintKnob(painter, pad.center(), usable);
}

void FloatingJoystickHUD::paintCapsule(QPainter& painter, bool steering, bool usable) const
{
    const QRectF capsule = capsuleRect();
    const QPainterPath capsuleShape = preparedCapsule(capsule.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(capsuleShape, brandColor(BrandColor::card, this));
    painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    painter.drawPath(capsuleShape);
    const BrandColor dot = steering ? BrandColor::success : (usable ? BrandColor::text : BrandColor::dotIdle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brandColor(dot, this));
    // The 6-wide status dot, vertically centred 9 in from the capsule's left edge.
    painter.drawEllipse(QRectF(capsule.left() + 9, capsule.center().y() - 3, 6, 6));
    painter.setFont(brandFont(style::TypeScale::joystickStatus));
    painter.setPen(brandColor(BrandColor::text, this));
    drawTabularText(painter, QRectF(capsule.left() + 20, capsule.top(), capsule.width() - 29, capsule.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, hudStatusLabel(m_model));
}

// The disc with its ring, the compass letters and the groove the knob runs in.
void FloatingJoystickHUD::paintPad(QPainter& painter, const QRectF& pad, bool steering) const
{
    painter.setBrush(brandColor(BrandColor::card, this));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(pad);
    if (steering) {
        painter.setPen(
            QPen(withOpacity(brandColor(BrandColor::success, this), 0.65), style::Stroke::joystickSteeringRing));
    } else {
        painter.setPen(QPen(brandColor(BrandColor::border, this), style::Stroke::hairline));
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(pad.adjusted(0.5, 0.5, -0.5, -0.5));
    const QPointF centre = pad.center();
    const struct {
        const char* letter;
        QPointF offset;
        bool north;
    } letters[] = {{"N", {0, -52}, true}, {"S", {0, 52}, false}, {"W", {-52, 0}, false}, {"E", {52, 0}, false}};
    for (const auto& letter : letters) {
        painter.setFont(
            brandFont(letter.north ? style::TypeScale::joystickCompassNorth : style::TypeScale::joystickCompassLetter));
        painter.setPen(brandColor(letter.north ? BrandColor::text : BrandColor::secondary, this));
        painter.drawText(QRectF(centre + letter.offset - QPointF(8, 8), QSizeF(16, 16)), Qt::AlignCenter,
                         QString::fromLatin1(letter.letter));
    }
    // The groove: a 10-wide outline of the circle inset 22, stroked on that circle (radius 37 to 47 here), so the
    // knob's centre runs inside it at full travel.
    painter.setPen(QPen(brandColor(BrandColor::surface, this), style::Stroke::joystickTrack));
    painter.drawEllipse(pad.adjusted(22, 22, -22, -22));
}

// The knob where its tweens have it, with the arrow of the bearing or the lock.
void FloatingJoystickHUD::paintKnob(QPainter& painter, const QPointF& centre, bool usable) const
{
    // The tweened offset is relative to the pad's centre.
    const QRectF knob(centre + QPointF(m_knobX->value(), m_knobY->value()) - QPointF(kKnob / 2, kKnob / 2),
                      QSizeF(kKnob, kKnob));
    // At 35% when unusable. Since the knob is painted last, this touches only the knob, its shadow
    // and its symbol.
    painter.setOpacity(usable ? 1.0 : 0.35);
    ShadowCache::shared().paint(painter, knob, kKnob / 2, style::Elevation::joystickKnob.spec(schemeOf(this)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brandColor(BrandColor::accent, this));
    painter.drawEllipse(knob);
    const bool locked = m_model.joystick().joystickLocked();
    painter.save();
    painter.translate(knob.center());
    // The bearing is in radians and rotate() takes degrees. With no bearing, or while locked, the
    // symbol stays upright.
    painter.rotate(locked ? 0.0 : m_model.joystick().joystickBearing().value_or(0.0) * 180.0 / M_PI);
    paintSymbol(painter, QRectF(-kKnob / 2, -kKnob / 2, kKnob, kKnob),
                locked ? SymbolName("lock.fill") : SymbolName("arrow.up"), 12, brandColor(BrandColor::onAccent, this));
    painter.restore();
}

// Only a left press within the pad's circle starts a drag; any other press is ignored and passes
// on to the parent. The drag is measured from the press point, not from the pad's centre.
void FloatingJoystickHUD::mousePressEvent(QMouseEvent* event)
{
    const QPointF delta = event->position() - padRect().center();
    if (event->button() != Qt::LeftButton || std::hypot(delta.x(), delta.y()) > kPad / 2) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragStart = event->position();
}

void FloatingJoystickHUD::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are dropped while the joystick cannot be used, even in the middle of a drag.
    if (!m_dragging || !m_model.sessionControls().canUseJoystick()) {
        return;
    }
    // The displacement since the press, with the HUD's radius, gives the bearing, the fraction and
    // the knob offset sent to the model.
    const PadInput input = padInput(event->position() - m_dragStart, m_radius);
    m_model.joystick().setJoystick(input.bearing, input.fraction, input.offset);
}

void FloatingJoystickHUD::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    // A locked joystick keeps its offset on release. Otherwise the model is reset to the centre
    // with m_springBack set, so the refreshes that setJoystick's signals trigger during the call
    // animate the knob back instead of jumping it.
    if (m_model.sessionControls().canUseJoystick() && !m_model.joystick().joystickLocked()) {
        m_springBack = true;
        m_model.joystick().setJoystick(std::nullopt, 0.0, QSizeF(0, 0));
        m_springBack = false;
    }
}

} // namespace quillo
