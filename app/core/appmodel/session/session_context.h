#pragma once
// What the parts of a live session that act across it share: the rest of the app, read through SessionHost and
// changed through SessionReports, the store, the two engines and the timing, and the parts they reach. The session
// (SessionLifecycle) builds one beside its parts and hands it to each, so a part names its neighbours here once
// instead of in a list of references of its own, and reaches one built after it directly: the motion's refused
// position starts the recovery, which may end the motion; the pad used without a session starts one, whose start
// releases the pad. The gate and the record sit below every other part and take only what they use.
#include "app/core/appmodel/app_model_timing.h"
#include "app/core/engines/android_engine_interface.h"
#include "app/core/engines/device_engine_interface.h"
#include "app/core/model/store.h"

namespace quillo {

class SessionGate;
class SessionHost;
class SessionJoystick;
class SessionMotion;
class SessionRecord;
class SessionRecovery;
class SessionReports;
class SessionStarts;

struct SessionContext {
    // ---- the rest of the app ------------------------------------------------------------------------------------
    SessionHost& host;
    SessionReports& reports;
    Store& store;
    DeviceEngineInterface& engine;
    AndroidEngineInterface& androidEngine;
    const AppModelTiming& timing;

    // ---- the parts ------------------------------------------------------------------------------------------------
    SessionGate& gate;
    SessionRecord& record;
    SessionMotion& motion;
    SessionJoystick& joystick;
    SessionRecovery& recovery;
    SessionStarts& starts;
};

} // namespace quillo
