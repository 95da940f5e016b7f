#pragma once
// Which file the symbol font is read from.

namespace quillo {

// Makes the symbol font be read from its TrueType file. The font's package also installs it as web fonts (WOFF and
// WOFF2) under the same name, and the font database keeps the last of them it is given, the WOFF2, whose every
// opening unpacks the whole font; the glyphs are the same. Call it once the application object exists and before any
// text is measured or drawn, as a file added empties the font caches. Where the file is missing nothing changes.
void readSymbolFontFromTrueTypeFile();

// The symbol font's TrueType file, where the package installs it.
const char* symbolFontTrueTypeFile();

} // namespace quillo
