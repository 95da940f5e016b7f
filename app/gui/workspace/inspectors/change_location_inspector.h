#pragma once
// The Change Location column: what the phone shows now, the picked place, the session length and the buttons that
// start, move and end a session. A thin projection of changeLocationLayout(); it keeps only view state.

#include "app/core/model/place.h"
#include "app/gui/workspace/inspectors/change_location_rules.h"
#include "app/gui/workspace/inspectors/inspector_column.h"

#include <QPointer>
#include <optional>

namespace quillo {

class ActionBlockedHint;
class CardSurface;
class CoordinateCell;
class ElidedLabel;
class GlyphButton;
class HoverableButton;
class LiveSessionCard;
class ParagraphLabel;
class Popover;
class SectionEyebrow;

class ChangeLocationInspector : public InspectorColumn {
    Q_OBJECT
public:
    explicit ChangeLocationInspector(AppModel& model, QWidget* parent = nullptr);
    ~ChangeLocationInspector() override;

    void refresh() override;

private:
    // The cards from the top, then the action bar.
    void addHeader();
    void addLiveCard();
    void addPlaceCard();
    // The place card's rows, from the top.
    void addPlaceTitleRow();
    void addPlaceNames();
    void addPlaceCoordinates();
    void addEmptyCard();
    void addDurationCard();
    void addActions();
    void toggleFavorite();
    // Opens the coordinate popover under the anchor with the field pre-filled.
    void openCoordinateJump(QWidget* anchor, const QString& text);

    // What the cards and buttons under the live card show; they are set again only when it changes.
    struct Projection {
        ChangeLocationLayout view;
        std::optional<Place> selected;
        bool favorite = false;
        bool operator==(const Projection&) const = default;
    };

    ParagraphLabel* m_subtitle;
    LiveSessionCard* m_liveCard;
    CardSurface* m_placeCard;
    SectionEyebrow* m_placeEyebrow;
    GlyphButton* m_copyButton;
    GlyphButton* m_starButton;
    ParagraphLabel* m_placeTitle;
    ParagraphLabel* m_placeSubtitle;
    CoordinateCell* m_latitude;
    CoordinateCell* m_longitude;
    QWidget* m_emptyCard;
    CardSurface* m_durationCard;
    ActionBlockedHint* m_hint;
    HoverableButton* m_primary;
    HoverableButton* m_teleport;
    HoverableButton* m_restore;
    QPointer<Popover> m_popover;
    std::optional<Projection> m_projected;
};

} // namespace quillo
