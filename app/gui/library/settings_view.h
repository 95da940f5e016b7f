#pragma once
// The Settings page: the connected phone and the Android tools, the appearance, and help (updates, setup
// guide, troubleshooting, About). It keeps nothing of its own: every part follows the model live.
#include "app/gui/library/update_check.h"

#include <QList>
#include <QWidget>

namespace quillo {

class AppModel;
class AppearanceTile;
class CardSurface;
class LinkRow;
class ParagraphLabel;
class RefreshCoalescer;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    // "Software updates" names the website of the update check and runs it.
    SettingsView(AppModel& model, UpdateCheck updateCheck, QWidget* parent = nullptr);

    const QList<AppearanceTile*>& appearanceTiles() const { return m_tiles; }
    const QList<LinkRow*>& helpRows() const { return m_links; }
    CardSurface* phoneCard() const { return m_phoneCard; }
    void refreshNow();

private:
    void refresh();
    void rebuildPhoneCard();
    QWidget* updateAnswerLine();

    AppModel& m_model;
    UpdateCheck m_updateCheck;
    RefreshCoalescer* m_refresh;
    CardSurface* m_phoneCard;
    QWidget* m_phoneContent = nullptr;
    QList<AppearanceTile*> m_tiles;
    QList<LinkRow*> m_links;
    ParagraphLabel* m_updateAnswer = nullptr;
};

} // namespace quillo
