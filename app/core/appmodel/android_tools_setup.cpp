/*
 * Runs the Android tools install as a detached coroutine and publishes its state to the views.
 * install() refuses a second run while one is under way, clears the last error and sets the first
 * status line before detaching runInstall(). runInstall() forwards the installer's progress to the
 * status line and records a failure as the error. On success it reloads the engine's `adb`,
 * re-reads readiness and the `adb` in use through followEngine(), and refreshes the device poll. A
 * scope guard clears the installing flag on every exit of runInstall(), as long as the object
 * still exists.
 */
#include "app/core/appmodel/android_tools_setup.h"

#include "app/core/appmodel/detached_task.h"
#include "app/core/appmodel/device_poll.h"
#include "app/core/appmodel/error_explanation.h"
#include "app/core/appmodel/scope_exit.h"

#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace quillo {

AndroidToolsSetup::AndroidToolsSetup(AndroidEngineInterface& androidEngine,
                                     std::unique_ptr<AndroidToolsInstallerInterface> installer, DevicePoll& devices)
    : m_androidEngine(androidEngine)
    , m_installer(std::move(installer))
    , m_devices(devices)
{
    // Seeds the published readiness and `adb` values from the engine, so the views see them before
    // any install.
    followEngine();
}

void AndroidToolsSetup::followEngine()
{
    m_androidToolsReady.set(m_androidEngine.isAvailable());
    m_adbInUse.set(m_androidEngine.adbInUse());
}

AndroidToolsSetup::~AndroidToolsSetup() = default;

void AndroidToolsSetup::install()
{
    if (androidToolsInstalling()) {
        return;
    }
    m_androidToolsInstalling.set(true);
    m_androidToolsError.set(QString());
    m_androidToolsStatus.set(QStringLiteral("Starting download from Google…"));
    detach(runInstall(), "the Android tools installation");
}

QCoro::Task<> AndroidToolsSetup::runInstall()
{
    // The coroutine can outlive the object across its awaits, so every use of the object after an
    // await first checks this guarded pointer.
    QPointer<AndroidToolsSetup> self(this);
    ScopeExit clearInstalling([self] {
        if (self) {
            self->m_androidToolsInstalling.set(false);
        }
    });
    // Progress holds the setup weakly; reports from another thread are applied in order on the main thread.
    auto onProgress = [self](const QString& text) {
        if (!self) {
            return;
        }
        if (QThread::currentThread() == self->thread()) {
            self->m_androidToolsStatus.set(text);
            return;
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, text] {
                if (self) {
                    self->m_androidToolsStatus.set(text);
                }
            },
            Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    try {
        if (!m_installer) {
            throw std::runtime_error("The Android tools installer is not available.");
        }
        co_await m_installer->downloadAndInstall(onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    // The setup was destroyed during the download, so nothing is left to update.
    if (!self) {
        co_return;
    }
    if (failure) {
        // The installer's own text, not advice: it already says what went wrong.
        m_androidToolsError.set(failureDescription(failure));
        co_return;
    }
    m_androidEngine.reloadBinary();
    followEngine();
    m_androidToolsStatus.set(QStringLiteral("Installed and verified."));
    co_await m_devices.refresh();
}

} // namespace quillo
