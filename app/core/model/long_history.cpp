#include "app/core/model/long_history.h"

#include <QByteArrayView>

#include <array>
#include <cstring>

namespace quillo {

namespace {

// What the skipper stops at inside an object or array: a string's quote and the brackets.
constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'"', '{', '}', '[', ']'}) {
        table[c] = true;
    }
    return table;
}();

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Skips over JSON values without reading them: strings to their closing quote, objects and arrays to their closing
// bracket, anything else to the next delimiter. It checks only what it needs to find the ends; the parse that follows
// checks the rest.
class ValueSkipper {
public:
    explicit ValueSkipper(QByteArrayView text)
        : m_begin(text.data())
        , m_at(text.data())
        , m_end(text.data() + text.size())
    {}

    qsizetype position() const { return m_at - m_begin; }
    char current() const { return m_at < m_end ? *m_at : '\0'; }

    void skipSpace()
    {
        while (m_at < m_end && isSpace(*m_at)) {
            ++m_at;
        }
    }

    bool take(char expected)
    {
        skipSpace();
        if (current() != expected) {
            return false;
        }
        ++m_at;
        return true;
    }

    // At an opening quote: past the closing one; the text between them, escapes as they stand, in `content`.
    bool skipString(QByteArrayView* content = nullptr)
    {
        if (current() != '"') {
            return false;
        }
        const char* start = ++m_at;
        while (true) {
            const auto* quote = static_cast<const char*>(std::memchr(m_at, '"', size_t(m_end - m_at)));
            if (!quote) {
                m_at = m_end;
                return false;
            }
            // Escaped when an odd number of backslashes stands before it.
            const char* backslash = quote;
            while (backslash > start && backslash[-1] == '\\') {
                --backslash;
            }
            m_at = quote + 1;
            if ((quote - backslash) % 2 == 0) {
                break;
            }
        }
        if (content) {
            *content = QByteArrayView(start, m_at - 1 - start);
        }
        return true;
    }

    bool skipValue()
    {
        skipSpace();
        const char first = current();
        if (first == '"') {
            return skipString();
        }
        if (first == '{' || first == '[') {
            return skipNested();
        }
        const char* start = m_at;
        while (m_at < m_end && *m_at != ',' && *m_at != '}' && *m_at != ']' && !isSpace(*m_at)) {
            ++m_at;
        }
        return m_at > start;
    }

private:
    bool skipNested()
    {
        int depth = 0;
        while (m_at < m_end) {
            if (!kStructural[static_cast<unsigned char>(*m_at)]) {
                ++m_at;
                continue;
            }
            const char c = *m_at;
            if (c == '"') {
                if (!skipString()) {
                    return false;
                }
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (--depth == 0) {
                return true;
            }
        }
        return false;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
};

struct Cut {
    qsizetype from = -1; // after the last element kept; -1 when the array holds no more than are kept
    qsizetype to = -1;   // at the array's closing bracket
};

// At the array's opening bracket: where to cut it after `keep` elements.
bool findCut(ValueSkipper& scan, qsizetype keep, Cut& cut)
{
    if (!scan.take('[')) {
        return false;
    }
    scan.skipSpace();
    if (scan.current() == ']') {
        return scan.take(']');
    }
    for (qsizetype count = 1;; ++count) {
        if (!scan.skipValue()) {
            return false;
        }
        if (count == keep) {
            cut.from = scan.position();
        }
        scan.skipSpace();
        if (scan.current() == ']') {
            if (count <= keep) {
                cut.from = -1;
            }
            cut.to = scan.position();
            return scan.take(']');
        }
        if (!scan.take(',')) {
            return false;
        }
    }
}

} // namespace

QByteArray withHistoryCut(const QByteArray& document, qsizetype keep)
{
    if (document.size() < longHistoryScanFrom || keep < 1) {
        return document;
    }
    ValueSkipper scan(document);
    if (!scan.take('{')) {
        return document;
    }
    scan.skipSpace();
    while (scan.current() == '"') {
        QByteArrayView key;
        if (!scan.skipString(&key) || !scan.take(':')) {
            return document;
        }
        scan.skipSpace();
        if (key == QByteArrayView("history") && scan.current() == '[') {
            Cut cut;
            if (!findCut(scan, keep, cut)) {
                return document;
            }
            if (cut.from >= 0) {
                return document.first(cut.from) + document.sliced(cut.to);
            }
        } else if (!scan.skipValue()) {
            return document;
        }
        if (!scan.take(',')) {
            break;
        }
        scan.skipSpace();
    }
    return document;
}

} // namespace quillo
