#pragma once
// The app's way to a file in the desktop's file manager: its folder, opened through Qt's desktop services.
#include "app/core/appmodel/platform_services.h"

namespace quillo {

class QtFileLocations final : public FileLocations {
public:
    bool showFolderOf(const QString& filePath) override;
};

} // namespace quillo
