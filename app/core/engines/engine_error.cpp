/*
 * Builds each EngineError kind with its description, keeping a UTF-8 copy so that what() returns a
 * pointer that lives as long as the error.
 */
#include "app/core/engines/engine_error.h"

namespace quillo {

EngineError::EngineError(Kind kind, const QString& description)
    : m_kind(kind)
    , m_description(description)
    , m_utf8(description.toUtf8())
{}

EngineError EngineError::failed(const QString& text)
{
    return EngineError(Kind::failed, text);
}

EngineError EngineError::missingBinary()
{
    return EngineError(Kind::missingBinary, QStringLiteral("The device helper is missing from this copy of Quillo."));
}

EngineError EngineError::timedOut()
{
    return EngineError(Kind::timedOut, QStringLiteral("The iPhone took too long to respond."));
}

// Reported as the failed kind, so it equals any failed error with the same text.
EngineError EngineError::shuttingDown()
{
    return failed(QStringLiteral("Quillo is shutting down."));
}

} // namespace quillo
