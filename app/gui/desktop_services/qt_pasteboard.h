#pragma once
// The app's pasteboard: the system clipboard through Qt.
#include "app/core/appmodel/platform_services.h"

namespace quillo {

class QtPasteboard final : public Pasteboard {
public:
    void setText(const QString& text) override;
};

} // namespace quillo
