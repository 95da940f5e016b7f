#pragma once
// The Settings page: the connected phone and the Android tools, the appearance, and help (updates, setup
// guide, troubleshooting, About). It keeps nothing of its own: every part follows the model live.
#include "app/core/model/modes.h"
#include "app/gui/library/update_check.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quillo {

class AndroidToolsSetup;
class AppearanceTile;
class CardSurface;
class DevicePoll;
class LinkRow;
class ParagraphLabel;
class PhoneSetup;
class Preferences;
class RefreshCoalescer;

// What the page asks of the model itself: a chosen appearance is applied to the whole application, and the
// sheets belong to the window.
struct SettingsActions {
    std::function<void(AppearanceMode)> chooseAppearance;
    std::function<void()> showTroubleshooting;
    std::function<void()> showAbout;
    std::function<void()> showAndroidSetup;
};

class SettingsView : public QWidget {
    Q_OBJECT
public:
    // Shows the phone in use, the appearance and the Android tools; the guide opens through the phone setup.
    // "Software updates" names the website of the update check and runs it.
    SettingsView(const DevicePoll& devicePoll, const Preferences& preferences, const AndroidToolsSetup& androidTools,
                 PhoneSetup& phoneSetup, SettingsActions actions, UpdateCheck updateCheck, QWidget* parent = nullptr);

    const QList<AppearanceTile*>& appearanceTiles() const { return m_tiles; }
    const QList<LinkRow*>& helpRows() const { return m_links; }
    CardSurface* phoneCard() const { return m_phoneCard; }
    void refreshNow();

private:
    QWidget* appearanceSection();
    QWidget* helpCard();
    QWidget* updateAnswerLine();
    void followParts();
    void openGuide();
    void refresh();
    void rebuildPhoneCard();
    void addPhoneRows(QVBoxLayout* stack);
    void addAndroidToolsRow(QVBoxLayout* stack);

    const DevicePoll& m_devicePoll;
    const Preferences& m_preferences;
    const AndroidToolsSetup& m_androidTools;
    PhoneSetup& m_phoneSetup;
    SettingsActions m_actions;
    UpdateCheck m_updateCheck;
    RefreshCoalescer* m_refresh;
    CardSurface* m_phoneCard;
    QWidget* m_phoneContent = nullptr;
    QList<AppearanceTile*> m_tiles;
    QList<LinkRow*> m_links;
    ParagraphLabel* m_updateAnswer = nullptr;
};

} // namespace quillo
