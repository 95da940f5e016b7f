#pragma once
// The one failure type of both phone engines. Its description is the text the user may see; the app model
// turns it into advice by matching phrases of the lower-cased description.
#include <QByteArray>
#include <QString>
#include <exception>

namespace quillo {

class EngineError : public std::exception {
public:
    enum class Kind { failed, missingBinary, timedOut };

    static EngineError failed(const QString& text);
    static EngineError missingBinary();
    static EngineError timedOut();
    // Quillo is quitting: an action still under way is given up, as a failure.
    static EngineError shuttingDown();

    Kind kind() const { return m_kind; }
    // The user-readable description: the carried text for `failed`, the fixed sentence otherwise.
    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const EngineError& a, const EngineError& b)
    {
        return a.m_kind == b.m_kind && a.m_description == b.m_description;
    }

private:
    EngineError(Kind kind, const QString& description);

    Kind m_kind;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace quillo
