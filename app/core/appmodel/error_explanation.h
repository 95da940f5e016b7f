#pragma once
// Failures reach the user as one short sentence that says what to do, chosen by phrases in the failure text.
#include "app/core/model/phone.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace quillo {

// The failure's own user-facing description: the engines' and the installer's texts, else what() of a
// standard exception, else a generic sentence.
QString failureDescription(const std::exception_ptr& error);

// The advice for a failure text. The Wi-Fi advice depends on the phone shown when the failure happened.
// A text that matches no phrase comes back unchanged.
QString explainFailureText(const QString& description, const std::optional<ConnectedPhone>& phone);

// A failure of the app's own whose text is already the sentence the user reads, advice included: it is shown as it
// is, never matched against the phrases of the phones' failures (the system's words in it could match one).
class ExplainedFailure : public std::exception {
public:
    explicit ExplainedFailure(QString sentence)
        : m_sentence(std::move(sentence))
        , m_utf8(m_sentence.toUtf8())
    {}
    const QString& sentence() const { return m_sentence; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_sentence;
    QByteArray m_utf8;
};

// The sentence the user reads for a failure: an ExplainedFailure's own, else the advice for its description.
QString explainFailure(const std::exception_ptr& failure, const std::optional<ConnectedPhone>& phone);

} // namespace quillo
