#pragma once
// Applies the appearance setting (system, light, dark) to the whole application: the brand palette of the chosen
// scheme goes on the application, so every widget gets a palette change and repaints in the new colours at once.
// "System" follows the desktop: its own light or dark preference where it states one (the settings portal), else the
// desktop palette's window lightness; a change of either is followed while "system" is chosen.
#include "app/core/model/modes.h"
#include "app/gui/desktop_services/desktop_appearance.h"
#include "app/gui/kit/color_scheme.h"

#include <QObject>
#include <QPointer>

namespace quillo {

class AppearanceController final : public QObject {
    Q_OBJECT
public:
    // Installs the Fusion style and the app font; the palette follows the first apply(). Without a desktop
    // preference source the palette alone decides "system".
    explicit AppearanceController(DesktopAppearance* desktop = nullptr, QObject* parent = nullptr);
    ~AppearanceController() override;

    void apply(AppearanceMode mode);
    AppearanceMode mode() const { return m_mode; }
    ColorScheme scheme() const { return m_scheme; }

    // The scheme a mode gives with the desktop's preference and palette (pure, for tests).
    static ColorScheme schemeFor(AppearanceMode mode, DesktopColorPreference preference, const QPalette& desktop);

Q_SIGNALS:
    // After the application palette changed to another scheme.
    void schemeChanged(quillo::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reapply();
    void followDesktop();

    QPointer<DesktopAppearance> m_desktop;
    AppearanceMode m_mode = AppearanceMode::system;
    ColorScheme m_scheme = ColorScheme::light;
    bool m_applying = false;
};

} // namespace quillo
