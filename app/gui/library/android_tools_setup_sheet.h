#pragma once
// The Android tools setup sheet: explains the download of Google's platform-tools, takes the user's agreement
// to Google's terms, starts the model's installation and shows its progress, success or failure.
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVBoxLayout;

namespace quillo {

class AndroidToolsSetup;
class CalloutCard;
class HoverableButton;
class RefreshCoalescer;
class WebAddressOpener;

// What the sheet shows for the model's installation fields and the agreement box.
struct AndroidSetupState {
    enum class Status { none, installing, installed, failed };
    Status status = Status::none;
    bool closeEnabled = true;
    bool installShown = true;
    bool installEnabled = true;
    QString installTitle;
    QString statusLine; // while installing
};
// The explanation card's sentence: where the tools come from and the app's data folder they are installed into,
// as the user reads it (the home folder written "~"); the installer's progress names the same folder.
QString androidSetupExplanation(const QString& downloadHost, const QString& dataFolder);
// The app's data folder that holds the tools' own folder.
QString androidToolsDataFolder(const QString& installDirectory);

AndroidSetupState androidSetupState(bool installing, bool ready, const QString& status, const QString& error,
                                    bool acceptedTerms);

class AndroidToolsSetupSheet : public QWidget {
    Q_OBJECT
public:
    // Shows and starts the installation of `setup`; "Close" and Return call `close` while none runs.
    AndroidToolsSetupSheet(AndroidToolsSetup& setup, std::function<void()> close, QWidget* parent = nullptr);
    void setWebAddressOpener(std::shared_ptr<WebAddressOpener> opener);

    QCheckBox* termsBox() const { return m_terms; }
    HoverableButton* closeButton() const { return m_close; }
    HoverableButton* installButton() const { return m_install; }
    HoverableButton* readTermsButton() const { return m_readTerms; }
    QWidget* progressRow() const { return m_progress; }
    QString progressText() const;
    CalloutCard* successCard() const { return m_success; }
    CalloutCard* failureCard() const { return m_failure; }
    void refreshNow();

protected:
    // Refused while the installation runs (Esc in the sheet host asks this way).
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* explanationCard();
    void addProgressAndOutcomes(QVBoxLayout* body);
    QHBoxLayout* buttonRow();
    void connectControls(std::function<void()> close);
    void refresh();

    AndroidToolsSetup& m_setup;
    std::shared_ptr<WebAddressOpener> m_opener;
    RefreshCoalescer* m_refresh;
    QCheckBox* m_terms;
    HoverableButton* m_readTerms;
    QWidget* m_progress;
    QWidget* m_progressLabel;
    CalloutCard* m_success;
    CalloutCard* m_failure;
    HoverableButton* m_close;
    QGraphicsOpacityEffect* m_closeDim;
    HoverableButton* m_install;
};

} // namespace quillo
