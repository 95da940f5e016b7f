#pragma once
// Symbol names of the window onto glyphs of the Material Icons font. A name written in code is checked while
// compiling (SymbolName's constructor is consteval), so a missing name fails the build instead of painting a
// blank square; names that arrive at run time go through SymbolName::find.
#include <QChar>
#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string_view>

class QPainter;
class QRectF;

namespace quillo {

struct SymbolEntry {
    std::string_view name;
    char16_t glyph;
    std::string_view materialName;
};

inline constexpr SymbolEntry symbolEntries[] = {
#include "app/gui/kit/symbol_table.inc"
};

constexpr const SymbolEntry* findSymbolEntry(std::string_view name)
{
    for (const SymbolEntry& entry : symbolEntries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

class SymbolName {
public:
    // Only for names known while compiling; an unknown name stops the build here.
    consteval SymbolName(const char* name)
        : m_entry(findSymbolEntry(name))
    {
        if (!m_entry) {
            throw "unknown symbol name"; // not a constant expression: the build fails on this line
        }
    }

    // A name that arrives at run time (for example from a table of texts).
    static std::optional<SymbolName> find(QStringView name);
    // The same, or the fallback where the table has no such name.
    static SymbolName findOr(QStringView name, SymbolName fallback) { return find(name).value_or(fallback); }

    QString name() const { return QString::fromLatin1(m_entry->name.data(), qsizetype(m_entry->name.size())); }
    QChar glyph() const { return QChar(m_entry->glyph); }

    bool operator==(const SymbolName& other) const { return m_entry == other.m_entry; }

private:
    constexpr explicit SymbolName(const SymbolEntry* entry)
        : m_entry(entry)
    {}

    const SymbolEntry* m_entry;
};

std::span<const SymbolEntry> allSymbols();

inline constexpr const char* symbolFontFamily = "Material Icons";

// The symbol font at a size in logical pixels. The font has one weight; Material glyphs are drawn a little
// larger than SF-style symbols of the same nominal size, so sizes pass through as given and the glyph box is
// the font's em square.
QFont symbolFont(qreal size);

// Paints a symbol centred in the box at a size in logical pixels.
void paintSymbol(QPainter& painter, const QRectF& box, SymbolName symbol, qreal size, const QColor& color);
// The symbol's outline form where the font has the filled glyph only: the glyph's edge traced inside its shape.
void paintSymbolOutline(QPainter& painter, const QRectF& box, SymbolName symbol, qreal size, const QColor& color);
// Whether two symbol names share one glyph (the font has one form for an outline symbol and its filled variant).
bool sameGlyph(SymbolName a, SymbolName b);
// Whether paintSymbol flips the glyph left to right (a font glyph drawn facing the other way than the symbol).
bool drawnMirrored(SymbolName symbol);

} // namespace quillo
