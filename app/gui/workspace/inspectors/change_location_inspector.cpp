/*
 * Builds the Change Location column from the top: header, attention slot, live-session card,
 * selected-place card, empty-selection card, duration card and a stretch, followed by the fixed
 * action bar. Every visibility, text and enabled state comes from changeLocationLayout, and
 * refresh only applies that value. The cards below the live card are skipped when the layout, the
 * selection and the favourite flag are unchanged. Clicks go straight to the model: the primary and
 * teleport buttons both call changeLocation, restore calls restore, and the copy and star buttons
 * act on the current selection. The coordinate popover is made on first use and deleted together
 * with the column.
 */
#include "app/gui/workspace/inspectors/change_location_inspector.h"

#include "app/core/appmodel/app_model.h"
#include "app/gui/kit/card_surface.h"
#include "app/gui/kit/display_components.h"
#include "app/gui/kit/glyph_button.h"
#include "app/gui/kit/hoverable_button.h"
#include "app/gui/kit/popover.h"
#include "app/gui/kit/style/controls.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_labels.h"
#include "app/gui/kit/typography.h"
#include "app/gui/workspace/inspectors/action_blocked_hint.h"
#include "app/gui/workspace/inspectors/change_location_rules.h"
#include "app/gui/workspace/inspectors/coordinate_jump.h"
#include "app/gui/workspace/inspectors/duration_selector.h"
#include "app/gui/workspace/inspectors/inspector_frame.h"
#include "app/gui/workspace/inspectors/inspector_parts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Between the action bar's symbols and their labels.
constexpr qreal kActionSymbolGap = style::Spacing::changeActionSymbolGap;

} // namespace

ChangeLocationInspector::ChangeLocationInspector(AppModel& model, QWidget* parent)
    : InspectorColumn(model, QStringLiteral("changeLocationInspector"), parent)
{
    // The order of these calls is the order in which the parts stack in frame().cards.
    addHeader();
    addAttentionSlot();
    addLiveCard();
    addPlaceCard();
    addEmptyCard();
    addDurationCard();
    // The stretch after the last card takes the spare height, so the cards stay packed at the top.
    frame().cards->addStretch(1);
    // Runs after the stretch but fills frame().actions, the bar that stays under the scrolling
    // cards.
    addActions();

    // What the column shows: whether a place can be changed to, teleported to or restored reads the phase, the
    // selected place, the busy state and the session; the live card's remaining time reads the clock; the star
    // reads the favorites.
    refreshOn({&AppModel::busyChanged, &AppModel::nowChanged});
    // The place card's state, the primary's working text and the live card each depend on one of
    // these sources, so each one triggers refresh.
    refreshOn(m_model.sessionRecord(), {&SessionRecord::sessionChanged});
    refreshOn(m_model.placeChoice(), {&PlaceChoice::selectedChanged});
    refreshOn(m_model.library(), {&PlaceLibrary::favoritesChanged});
    refreshOn(m_model.devicePoll(), {&DevicePoll::phaseChanged});
    // m_projected is still empty here, so this first refresh fails the comparison and sets every
    // widget.
    refresh();
}

// Title and subtitle stacked in their own layout, which is then added to the cards as the topmost
// part.
void ChangeLocationInspector::addHeader()
{
    QWidget* content = frame().content;
    auto* header = new QVBoxLayout;
    header->setSpacing(style::Spacing::changeLocationHeaderGap);
    header->setContentsMargins(0, 0, 0, style::Spacing::changeLocationHeaderBottom);
    auto* title = new ElidedLabel(QStringLiteral("Change Location"), brandFont(style::TypeScale::inspectorTitle),
                                  BrandColor::text, content);
    title->setObjectName(QStringLiteral("inspectorTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    header->addWidget(title);
    // The subtitle starts empty; refresh sets it, because it changes with whether a session is
    // live.
    m_subtitle = new ParagraphLabel(QString(), brandFont(style::TypeScale::inspectorSubtitle), BrandColor::secondary, 0,
                                    content);
    m_subtitle->setObjectName(QStringLiteral("inspectorSubtitle"));
    header->addWidget(m_subtitle);
    frame().cards->addLayout(header);
}

void ChangeLocationInspector::addLiveCard()
{
    m_liveCard = new LiveSessionCard(frame().content);
    // Copies the live session's place, not the selection. It does nothing if the session has ended
    // by the time of the click.
    connect(m_liveCard->copyButton(), &QAbstractButton::clicked, this, [this] {
        if (m_model.sessionRecord().session()) {
            m_model.library().copyCoordinates(m_model.sessionRecord().session()->place);
        }
    });
    frame().cards->addWidget(m_liveCard);
}

void ChangeLocationInspector::addPlaceCard()
{
    // Differs from the duration card only in its padding and radius tokens, since both share the
    // card colour.
    m_placeCard = new CardSurface(
        CardStyle{style::Spacing::prominentCardPadding, style::Radius::featureCard, BrandColor::card, true},
        frame().content);
    m_placeCard->setObjectName(QStringLiteral("selectedPlaceCard"));
    m_placeCard->contentLayout()->setSpacing(style::Spacing::placeCardGap);
    addPlaceTitleRow();
    addPlaceNames();
    addPlaceCoordinates();
    // Connected here and not in the title row, because m_copyButton and m_starButton exist only
    // after addPlaceTitleRow has run.
    connect(m_copyButton, &QAbstractButton::clicked, this, [this] {
        if (m_model.placeChoice().selected()) {
            m_model.library().copyCoordinates(*m_model.placeChoice().selected());
        }
    });
    connect(m_starButton, &QAbstractButton::clicked, this, &ChangeLocationInspector::toggleFavorite);
    frame().cards->addWidget(m_placeCard);
}

// The eyebrow, and at the right the coordinate, copy and favourite buttons.
void ChangeLocationInspector::addPlaceTitleRow()
{
    auto* titleRow = new QHBoxLayout;
    m_placeEyebrow = new SectionEyebrow(QString(), m_placeCard);
    m_placeEyebrow->setObjectName(QStringLiteral("placeEyebrow"));
    titleRow->addWidget(m_placeEyebrow);
    titleRow->addStretch(1);
    // Made in the order they stand, which is the order Tab takes them in.
    auto* scope = GlyphButton::tool(SymbolName("scope"), QStringLiteral("Enter exact coordinates"),
                                    BrandColor::secondary, m_placeCard);
    scope->setObjectName(QStringLiteral("enterExactCoordinatesButton"));
    m_copyButton = GlyphButton::tool(SymbolName("doc.on.doc"), QStringLiteral("Copy coordinates"),
                                     BrandColor::secondary, m_placeCard);
    m_copyButton->setObjectName(QStringLiteral("copyCoordinatesButton"));
    m_starButton =
        GlyphButton::tool(SymbolName("star"), QStringLiteral("Save to Favorites"), BrandColor::secondary, m_placeCard);
    m_starButton->setObjectName(QStringLiteral("favoriteStar"));
    // Pre-fills the field with the selection as "lat, lon" to five decimals, e.g. 35.6595 and
    // 139.7004 become "35.65950, 139.70040". With no selection the click does nothing.
    connect(scope, &QAbstractButton::clicked, this, [this, scope] {
        if (m_model.placeChoice().selected()) {
            openCoordinateJump(scope, QString::asprintf("%.5f, %.5f", m_model.placeChoice().selected()->latitude,
                                                        m_model.placeChoice().selected()->longitude));
        }
    });
    auto* glyphs = new QHBoxLayout;
    glyphs->setSpacing(0);
    glyphs->addWidget(scope);
    // The negative right margin lets this group reach past the card's content edge by the overhang
    // amount.
    glyphs->setContentsMargins(0, 0, -style::Spacing::glyphButtonOverhang, 0);
    glyphs->addWidget(m_copyButton);
    glyphs->addWidget(m_starButton);
    titleRow->addLayout(glyphs);
    m_placeCard->contentLayout()->addLayout(titleRow);
}

void ChangeLocationInspector::addPlaceNames()
{
    auto* names = new QVBoxLayout;
    names->setSpacing(style::Spacing::placeNameGap);
    m_placeTitle =
        new ParagraphLabel(QString(), brandFont(style::TypeScale::placeTitle), BrandColor::text, 0, m_placeCard);
    m_placeTitle->setObjectName(QStringLiteral("placeTitle"));
    // The title is capped at two lines and the subtitle below at three, so the coordinate row
    // keeps a bounded offset from the top.
    m_placeTitle->setMaximumLines(2);
    m_placeSubtitle = new ParagraphLabel(QString(), brandFont(style::TypeScale::placeSubtitle), BrandColor::secondary,
                                         0, m_placeCard);
    m_placeSubtitle->setMaximumLines(3);
    names->addWidget(m_placeTitle);
    names->addWidget(m_placeSubtitle);
    m_placeCard->contentLayout()->addLayout(names);
}

void ChangeLocationInspector::addPlaceCoordinates()
{
    auto* coordinates = new QHBoxLayout;
    coordinates->setSpacing(style::Spacing::coordinateCellGap);
    coordinates->setContentsMargins(0, style::Spacing::coordinateRowTop, 0, 0);
    // Both cells start without a value; refresh calls setValue whenever the place card is shown.
    m_latitude = new CoordinateCell(QStringLiteral("Latitude"), false, m_placeCard);
    m_longitude = new CoordinateCell(QStringLiteral("Longitude"), false, m_placeCard);
    coordinates->addWidget(m_latitude);
    coordinates->addWidget(m_longitude);
    m_placeCard->contentLayout()->addLayout(coordinates);
}

void ChangeLocationInspector::addEmptyCard()
{
    m_emptyCard = new EmptySelectionCard(frame().content);
    m_emptyCard->setObjectName(QStringLiteral("emptySelectionCard"));
    auto* enter = new HoverableButton(QStringLiteral("Enter coordinates"), MiniButtonStyle{false}, m_emptyCard);
    enter->setObjectName(QStringLiteral("enterCoordinatesButton"));
    enter->setSymbol(SymbolName("scope"), 11, style::Spacing::actionSymbolGap);
    // Relies on EmptySelectionCard's layout being a QVBoxLayout, because static_cast does not
    // check the type.
    static_cast<QVBoxLayout*>(m_emptyCard->layout())->addSpacing(style::Spacing::emptySelectionButtonGap);
    static_cast<QVBoxLayout*>(m_emptyCard->layout())->addWidget(enter, 0, Qt::AlignHCenter);
    // Opens the popover with an empty field, since this card shows only when nothing is selected.
    connect(enter, &QAbstractButton::clicked, this, [this, enter] { openCoordinateJump(enter, QString()); });
    frame().cards->addWidget(m_emptyCard);
}

void ChangeLocationInspector::addDurationCard()
{
    m_durationCard = new CardSurface(
        CardStyle{style::Spacing::cardPadding, style::Radius::card, BrandColor::card, false}, frame().content);
    m_durationCard->setObjectName(QStringLiteral("durationCard"));
    m_durationCard->contentLayout()->addWidget(new DurationSelector(&m_model.preferences(), m_durationCard));
    frame().cards->addWidget(m_durationCard);
}

void ChangeLocationInspector::addActions()
{
    // The action bar stays put under the scrolling cards.
    QWidget* bar = frame().bar;
    QVBoxLayout* actions = frame().actions;
    // Asks for a selection but not a route, so this hint can only give the phase hint or the
    // missing-destination sentence.
    m_hint = new ActionBlockedHint(&m_model, true, false, bar);
    actions->addWidget(m_hint);
    // Created with no text or symbol; refresh sets both from the layout, and the restore button
    // below is handled the same way.
    m_primary = new HoverableButton(QString(), PrimaryButtonStyle{true, style::Buttons::inspectorAction}, bar);
    m_primary->setObjectName(QStringLiteral("changeLocationButton"));
    m_teleport = new HoverableButton(QStringLiteral("Change to new pin"),
                                     PrimaryButtonStyle{true, style::Buttons::inspectorAction}, bar);
    m_teleport->setObjectName(QStringLiteral("changeToNewPinButton"));
    m_teleport->setSymbol(SymbolName("location.north.fill"), kInspectorActionSymbol, kActionSymbolGap);
    m_restore = new HoverableButton(QString(), DestructiveButtonStyle{style::Buttons::inspectorAction}, bar);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    for (HoverableButton* button : {m_primary, m_teleport, m_restore}) {
        actions->addWidget(button);
    }
    // Both buttons start the same action. The rules show the primary only without a session and
    // the teleport button only with one, so at most one of them is visible.
    connect(m_primary, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::changeLocation);
    connect(m_teleport, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::changeLocation);
    connect(m_restore, &QAbstractButton::clicked, &m_model.session(), &SessionLifecycle::restore);
}

void ChangeLocationInspector::toggleFavorite()
{
    // Does nothing without a selection, even though the star only shows on the place card.
    if (m_model.placeChoice().selected()) {
        m_model.library().toggleFavoritePlace(*m_model.placeChoice().selected());
    }
}

ChangeLocationInspector::~ChangeLocationInspector()
{
    // The popover floats over the whole window but belongs to this column: it never outlives its anchor.
    delete m_popover;
}

void ChangeLocationInspector::openCoordinateJump(QWidget* anchor, const QString& text)
{
    // Made once per column, with the window as its parent so it can float over other widgets, and
    // reused on later openings.
    if (!m_popover) {
        m_popover = new Popover(window());
    }
    // A new jump widget each time, so the field always starts from the given text.
    auto* jump = new CoordinateJump(m_model.placeChoice(), text);
    connect(jump, &CoordinateJump::closeRequested, m_popover.data(), &Popover::dismiss);
    // When the error line shows or hides, showFor runs again with the same content so the bubble
    // refits. The anchor is held in a QPointer so a deleted anchor is skipped, and the popover as
    // context object cuts the connection when the popover is destroyed.
    connect(jump, &CoordinateJump::heightChanged, m_popover.data(),
            [popover = m_popover.data(), anchor = QPointer<QWidget>(anchor), jump] {
                if (anchor) {
                    popover->showFor(anchor, jump, Qt::BottomEdge);
                }
            });
    m_popover->showFor(anchor, jump, Qt::BottomEdge);
    // Focus and select all only after showing, so the first keystroke replaces the pre-filled
    // text.
    jump->field()->setFocus();
    jump->field()->selectAll();
}

void ChangeLocationInspector::refresh()
{
    // Takes a snapshot of the model and turns it into one layout value; the lines below only apply
    // it.
    const ChangeLocationLayout view = changeLocationLayout(changeLocationInputs(m_model));
    m_subtitle->setText(view.subtitle);

    // Applied on every call, before the early return, because the remaining and end labels change
    // with each clock tick.
    m_liveCard->setVisible(view.showLiveCard);
    if (view.showLiveCard) {
        m_liveCard->setContent(*m_model.sessionRecord().session(), m_model.sessionControls().remainingLabel(),
                               m_model.sessionControls().endsLabel());
    }

    // The clock ticks every second during a session and changes nothing below: leave it unpainted.
    const std::optional<Place> selected = m_model.placeChoice().selected();
    // The && short-circuit keeps isFavorite from running on an empty optional; with no selection,
    // favourite is false.
    Projection projection{view, selected, selected && m_model.library().isFavorite(*selected)};
    // For example, a nowChanged tick during a session leaves the layout, the selection and the
    // favourite flag equal, so the widgets below are not touched.
    if (projection == m_projected) {
        return;
    }
    m_projected = std::move(projection);

    // The rules give PlaceCardKind::selected only when a selection exists, which makes the
    // dereference below hold a value.
    m_placeCard->setVisible(view.placeCard == PlaceCardKind::selected);
    if (view.placeCard == PlaceCardKind::selected) {
        const Place& place = *m_model.placeChoice().selected();
        m_placeEyebrow->setTitle(view.placeEyebrow);
        // The text role differs between a live session and none, so the font is set on every pass,
        // not once.
        m_placeTitle->setFont(brandFont(view.placeTitle));
        m_placeTitle->setText(place.title);
        m_placeSubtitle->setText(place.subtitle);
        // Hidden when empty, so a place without a subtitle leaves no blank line under its title.
        m_placeSubtitle->setVisible(!place.subtitle.isEmpty());
        m_latitude->setValue(place.latitude);
        m_longitude->setValue(place.longitude);
        const bool favorite = m_model.library().isFavorite(place);
        // The filled star in the warning tint marks a favourite, and the tooltip names what the
        // next click does.
        m_starButton->setSymbol(favorite ? SymbolName("star.fill") : SymbolName("star"));
        m_starButton->setTint(favorite ? BrandColor::warning : BrandColor::secondary);
        m_starButton->setToolTip(favorite ? QStringLiteral("Remove from Favorites")
                                          : QStringLiteral("Save to Favorites"));
    }
    m_emptyCard->setVisible(view.placeCard == PlaceCardKind::empty);
    m_durationCard->setVisible(view.showDuration);

    // The hint shows itself only while it has a message (never during a session, when the primary is hidden).
    m_primary->setVisible(view.showPrimary);
    m_primary->setText(view.primaryText);
    // Without a symbol while working, so only the working state is shown; otherwise the location
    // symbol is shown.
    m_primary->setSymbol(view.primaryWorking ? std::nullopt : std::optional(SymbolName("location.fill")),
                         kInspectorActionSymbol, kActionSymbolGap);
    // The look comes from primaryLooksEnabled, which is also true while working, separately from
    // whether clicks are taken.
    m_primary->setButtonStyle(PrimaryButtonStyle{view.primaryLooksEnabled, style::Buttons::inspectorAction});
    // While the start runs the button keeps its enabled look, shows its spinner and takes no clicks; the model
    // ignores a second start anyway.
    m_primary->setEnabled(view.primaryEnabled || view.primaryWorking);
    m_primary->setWorking(view.primaryWorking);

    m_teleport->setVisible(view.showTeleport);
    m_restore->setVisible(view.showRestore);
    m_restore->setText(view.restoreText);
    m_restore->setSymbol(view.restoreWorking ? std::nullopt : std::optional(SymbolName("arrow.uturn.backward")),
                         kInspectorActionSymbol, kActionSymbolGap);
    // restoreEnabled already includes restoreWorking, so the button stays enabled while the
    // restore runs.
    m_restore->setEnabled(view.restoreEnabled);
    m_restore->setWorking(view.restoreWorking);
}

} // namespace quillo
