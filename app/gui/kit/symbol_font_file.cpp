#include "app/gui/kit/symbol_font_file.h"

#include <QFile>
#include <QFontDatabase>

namespace quillo {

const char* symbolFontTrueTypeFile()
{
    // Where Debian's Material Icons package installs the TrueType form of the font.
    return "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
}

void readSymbolFontFromTrueTypeFile()
{
    const QString file = QString::fromLatin1(symbolFontTrueTypeFile());
    if (!QFile::exists(file)) {
        return;
    }
    // Added before the database has read the installed fonts, the file would be listed before the web fonts and
    // lose to them: have it read them first (which the first text would do anyway).
    (void)QFontDatabase::families();
    (void)QFontDatabase::addApplicationFont(file);
}

} // namespace quillo
