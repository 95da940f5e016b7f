// The phones as the screens reach them: the phase rules (the poll itself is the device poll's).
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/phase_rules.h"

namespace quillo {

DevicePhase AppModel::resolve(const ConnectedPhone& phone)
{
    return resolvePhase(phone);
}

DevicePhase AppModel::classify(const QString& text)
{
    return classifyFailure(text);
}

} // namespace quillo
