#pragma once
// Failures reach the user as one short sentence that says what to do, chosen by phrases in the failure text.
#include "app/core/model/phone.h"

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

} // namespace quillo
