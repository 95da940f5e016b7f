#pragma once
// A spinner, with an optional word beside it, laid over a framed button while its action runs. The button keeps
// its frame and look; its own label is cleared by the owner meanwhile.

#include "app/shell/design/brand_color.h"

#include <QWidget>

namespace quillo {

class ElidedLabel;
class Spinner;

class ButtonProgress : public QWidget {
    Q_OBJECT
public:
    // Covers the button (a child of it) and passes every click through to it.
    ButtonProgress(QWidget* button, const ColorRef& color, const QString& text = QString());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillo
