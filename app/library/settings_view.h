#pragma once
// The Settings page: the connected phone and the Android tools, the appearance, and help (updates, setup
// guide, troubleshooting, About). It keeps nothing of its own: every part follows the model live.
#include <QList>
#include <QWidget>

#include <memory>

namespace quillo {

class AppModel;
class AppearanceTile;
class CardSurface;
class LinkRow;
class RefreshCoalescer;
class WebAddressOpener;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

    // Where "Check now" opens the download page; the desktop browser unless replaced (tests record).
    void setWebAddressOpener(std::shared_ptr<WebAddressOpener> opener);

    const QList<AppearanceTile*>& appearanceTiles() const { return m_tiles; }
    const QList<LinkRow*>& helpRows() const { return m_links; }
    CardSurface* phoneCard() const { return m_phoneCard; }
    void refreshNow();

private:
    void refresh();
    void rebuildPhoneCard();

    AppModel& m_model;
    std::shared_ptr<WebAddressOpener> m_opener;
    RefreshCoalescer* m_refresh;
    CardSurface* m_phoneCard;
    QWidget* m_phoneContent = nullptr;
    QList<AppearanceTile*> m_tiles;
    QList<LinkRow*> m_links;
};

} // namespace quillo
