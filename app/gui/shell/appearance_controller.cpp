#include "app/gui/shell/appearance_controller.h"

#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/typography.h"
#include "app/gui/shell/app_style.h"

#include <QApplication>
#include <QEvent>

namespace quillo {

AppearanceController::AppearanceController(DesktopAppearance* desktop, QObject* parent)
    : QObject(parent)
    , m_desktop(desktop)
{
    if (m_desktop) {
        connect(m_desktop, &DesktopAppearance::colorPreferenceChanged, this, &AppearanceController::followDesktop);
    }
    if (auto* style = makeAppStyle()) {
        QApplication::setStyle(style);
    }
    QApplication::setFont(brandFont(style::TypeScale::windowDefault));
    qApp->installEventFilter(this);
}

AppearanceController::~AppearanceController()
{
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

ColorScheme AppearanceController::schemeFor(AppearanceMode mode, DesktopColorPreference preference,
                                            const QPalette& desktop)
{
    switch (mode) {
    case AppearanceMode::light:
        return ColorScheme::light;
    case AppearanceMode::dark:
        return ColorScheme::dark;
    case AppearanceMode::system:
        break;
    }
    switch (preference) {
    case DesktopColorPreference::dark:
        return ColorScheme::dark;
    case DesktopColorPreference::light:
        return ColorScheme::light;
    case DesktopColorPreference::none:
        break;
    }
    return schemeOf(desktop);
}

void AppearanceController::apply(AppearanceMode mode)
{
    m_mode = mode;
    reapply();
}

void AppearanceController::reapply()
{
    m_applying = true;
    // A palette that sets no role resolves to the desktop's own palette: read it before laying ours over it.
    QApplication::setPalette(QPalette());
    // Only "System" asks the desktop (which may wait a moment for the desktop's first answer).
    const DesktopColorPreference preference =
        m_desktop && m_mode == AppearanceMode::system ? m_desktop->colorPreference() : DesktopColorPreference::none;
    const ColorScheme scheme = schemeFor(m_mode, preference, QApplication::palette());
    QApplication::setPalette(brandPalette(scheme));
    // Qt posts the change to the widgets; deliver it now so every open view repaints in one go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    m_applying = false;
    const bool changed = scheme != m_scheme;
    m_scheme = scheme;
    if (changed) {
        Q_EMIT schemeChanged(scheme);
    }
}

void AppearanceController::followDesktop()
{
    if (m_mode == AppearanceMode::system) {
        reapply();
    }
}

bool AppearanceController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ThemeChange && !m_applying && m_mode == AppearanceMode::system) {
        reapply();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
