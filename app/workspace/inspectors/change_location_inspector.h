#pragma once
// The Change Location column: what the phone shows now, the picked place, the session length and the buttons that
// start, move and end a session. A thin projection of changeLocationLayout(); it keeps only view state.

#include "app/model/place.h"
#include "app/workspace/inspectors/change_location_rules.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QScrollArea;
namespace quillo {

class ActionBlockedHint;
class AppModel;
class CardSurface;
class CoordinateCell;
class DeveloperConfirmPresenter;
class ElidedLabel;
class HoverableButton;
class InspectorGlyphButton;
class LiveSessionCard;
class ParagraphLabel;
class Popover;
class RefreshCoalescer;
class SectionEyebrow;

class ChangeLocationInspector : public QWidget {
    Q_OBJECT
public:
    explicit ChangeLocationInspector(AppModel& model, QWidget* parent = nullptr);

    // Projects the model now instead of on the next turn of the event loop.
    void refresh();

    // Where the window places the device attention banner.
    QWidget* attentionSlot() const { return m_attentionSlot; }

    // The Developer Mode confirmation shows while this is true; the sheet's buttons set it back to false.
    bool confirmDeveloper() const;
    void setConfirmDeveloper(bool value);

private:
    void scheduleRefresh();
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

    AppModel& m_model;
    RefreshCoalescer* m_refresh;
    QScrollArea* m_scroll;
    ParagraphLabel* m_subtitle;
    QWidget* m_attentionSlot;
    LiveSessionCard* m_liveCard;
    CardSurface* m_placeCard;
    SectionEyebrow* m_placeEyebrow;
    InspectorGlyphButton* m_copyButton;
    InspectorGlyphButton* m_starButton;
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
    DeveloperConfirmPresenter* m_developerConfirm;
    QPointer<Popover> m_popover;
    std::optional<Projection> m_projected;
};

} // namespace quillo
