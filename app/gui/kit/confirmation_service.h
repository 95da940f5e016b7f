#pragma once
// Asking the user to confirm an action, behind an interface so tests answer for the user. The confirm choice can
// be destructive (drawn in the error tone); cancel is always offered and is the default.
#include <QString>

#include <functional>

class QWidget;

namespace quillo {

struct ConfirmationRequest {
    QString title;
    QString message;
    QString confirmTitle;
    QString cancelTitle = QStringLiteral("Cancel");
    bool destructive = true;
};

class ConfirmationService {
public:
    virtual ~ConfirmationService() = default;
    // Shows the question over the window and calls back once with the answer (true: confirmed).
    virtual void ask(QWidget* window, const ConfirmationRequest& request, std::function<void(bool)> answer) = 0;
};

// A window-modal message box; the texts are plain text, never markup.
class DialogConfirmationService final : public ConfirmationService {
public:
    void ask(QWidget* window, const ConfirmationRequest& request, std::function<void(bool)> answer) override;
};

} // namespace quillo
