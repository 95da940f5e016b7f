/*
 * Switches the application palette by appearance mode: the constructor captures the palette in
 * force at that moment, system restores it, and light and dark each build a fixed palette from a
 * base colour with the window, base, text, mid and placeholder roles overridden.
 */
#include "app/shell/appearance.h"

#include <QApplication>

namespace quillo {

// Must be built before any forced palette is applied, or "system" would later restore a forced
// palette instead of the desktop's own.
AppearanceApplier::AppearanceApplier()
    : m_system(QApplication::palette())
{}

void AppearanceApplier::apply(AppearanceMode mode) const
{
    switch (mode) {
    case AppearanceMode::system:
        QApplication::setPalette(m_system);
        break;
    case AppearanceMode::light:
        QApplication::setPalette(lightPalette());
        break;
    case AppearanceMode::dark:
        QApplication::setPalette(darkPalette());
        break;
    }
}

QPalette AppearanceApplier::lightPalette()
{
    // The single-colour constructor derives every role from this button colour; the lines below
    // then override the roles the app draws with.
    QPalette palette(QColor(0xF2, 0xF3, 0xF5));
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF6, 0xF8));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x1C, 0x1D, 0x21));
    palette.setColor(QPalette::WindowText, QColor(0x1C, 0x1D, 0x21));
    palette.setColor(QPalette::ButtonText, QColor(0x1C, 0x1D, 0x21));
    palette.setColor(QPalette::Mid, QColor(0xDD, 0xDF, 0xE3));
    palette.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8D, 0x94));
    return palette;
}

QPalette AppearanceApplier::darkPalette()
{
    QPalette palette(QColor(0x2A, 0x2B, 0x30));
    palette.setColor(QPalette::Window, QColor(0x1C, 0x1D, 0x21));
    palette.setColor(QPalette::Base, QColor(0x24, 0x25, 0x2A));
    palette.setColor(QPalette::Text, QColor(0xEC, 0xED, 0xF0));
    palette.setColor(QPalette::WindowText, QColor(0xEC, 0xED, 0xF0));
    palette.setColor(QPalette::ButtonText, QColor(0xEC, 0xED, 0xF0));
    palette.setColor(QPalette::Mid, QColor(0x34, 0x35, 0x3B));
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x83, 0x8A));
    return palette;
}

} // namespace quillo
