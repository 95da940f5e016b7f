#pragma once
// A model on fake engines, a fake clock and fake desktop services, for the tests of routes, motion and the
// library.
#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/appmodel/app_model.h"
#include "app/core/model/store.h"
#include "fake_engines.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

namespace motiontest {

using namespace quillo;

class MotionFakePanels final : public FilePanels {
public:
    std::optional<QString> chooseSaveLocation(const QString& title, const QString& suggestedFileName) override
    {
        saveTitles.push_back(title);
        suggestedNames.push_back(suggestedFileName);
        return saveAnswer;
    }
    std::optional<QString> chooseOpenLocation(const QString& title) override
    {
        openTitles.push_back(title);
        if (duringOpen) {
            duringOpen();
        }
        return openAnswer;
    }

    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    std::function<void()> duringOpen; // what happens while the modal panel is up
    std::vector<QString> saveTitles;
    std::vector<QString> suggestedNames;
    std::vector<QString> openTitles;
};

class MotionFakePasteboard final : public Pasteboard {
public:
    void setText(const QString& value) override { text = value; }
    QString text;
};

// Road lookups that stay pending until the test answers them (unless `immediate` answers at once), so that
// cancellation and stale results can be seen.
class MotionRoadLookups {
public:
    struct Request {
        QList<Coordinate> stops;
        bool walking = false;
    };

    std::function<QCoro::Task<QList<Coordinate>>(QList<Coordinate>, bool)> service()
    {
        return [this](QList<Coordinate> stops, bool walking) -> QCoro::Task<QList<Coordinate>> {
            requests.push_back({stops, walking});
            if (immediate) {
                gates.push_back(nullptr);
                co_return immediate(stops);
            }
            const std::size_t number = requests.size() - 1;
            auto gate = std::make_shared<coretest::Gate>();
            gates.push_back(gate);
            co_await coretest::passGate(gate);
            co_return answers.at(number);
        };
    }

    // Finishes the pending request with the given number (0 for the first).
    void answer(std::size_t number, const QList<Coordinate>& path)
    {
        answers[number] = path;
        gates.at(number)->open();
    }

    // Answers every lookup still pending with no path, so that no coroutine stays suspended on a gate.
    void finishPending()
    {
        for (std::size_t number = 0; number < gates.size(); ++number) {
            if (gates[number] && !gates[number]->isOpen()) {
                answers.try_emplace(number);
                gates[number]->open();
            }
        }
    }

    std::function<QList<Coordinate>(const QList<Coordinate>&)> immediate;
    std::vector<Request> requests;

private:
    std::vector<std::shared_ptr<coretest::Gate>> gates;
    std::map<std::size_t, QList<Coordinate>> answers;
};

// The model with its fakes. The clock stands still unless the test moves it (or `autoAdvance` is set, which
// moves it by that much on every reading).
class MotionHarness {
public:
    explicit MotionHarness(AppModelTiming timing = fastTiming())
    {
        AppModelServices services;
        auto engine = std::make_unique<coretest::FakeDeviceEngine>();
        auto android = std::make_unique<coretest::FakeAndroidEngine>();
        auto panels = std::make_unique<MotionFakePanels>();
        auto board = std::make_unique<MotionFakePasteboard>();
        this->engine = engine.get();
        this->android = android.get();
        this->panels = panels.get();
        this->pasteboard = board.get();
        services.engine = std::move(engine);
        services.androidEngine = std::move(android);
        services.filePanels = std::move(panels);
        services.pasteboard = std::move(board);
        services.resolveRoadPath = roads.service();
        services.reverseGeocode = [this](Coordinate coordinate) -> QCoro::Task<PlaceNames> {
            geocoded.push_back(coordinate);
            const PlaceNames names{QStringLiteral("Named %1").arg(geocoded.size()), QStringLiteral("Street")};
            co_await coretest::passGate(geocodeGate);
            co_return names;
        };
        services.timing = timing;
        services.clock = [this] {
            const QDateTime current = now;
            now = now.addMSecs(autoAdvanceMs);
            return current;
        };
        services.uniform = [this](double low, double high) { return low + (high - low) * driftShare; };
        store = std::make_unique<Store>(folder.path(), [this] { return now; });
        model = std::make_unique<AppModel>(*store, std::move(services));
    }

    static AppModelTiming fastTiming()
    {
        AppModelTiming timing;
        timing.motionInterval = std::chrono::milliseconds(5);
        timing.bannerDismiss = std::chrono::milliseconds(20);
        return timing;
    }

    // A phone on USB that is ready for sessions.
    void readyPhone(DevicePlatform platform)
    {
        const bool android = platform == DevicePlatform::android;
        ConnectedPhone phone;
        phone.udid = android ? QStringLiteral("R58M123") : QStringLiteral("00008110-000A");
        phone.name = android ? QStringLiteral("Pixel 8") : QStringLiteral("Test iPhone");
        phone.productType = android ? QStringLiteral("Android") : QStringLiteral("iPhone15,2");
        phone.iosVersion = android ? QStringLiteral("14") : QStringLiteral("17.4");
        phone.connections = {QStringLiteral("USB")};
        phone.developerMode = true;
        phone.platform = platform;
        AppModelProbe::setPhone(*model, phone);
        AppModelProbe::setPhase(*model, DevicePhase::ready());
    }
    void readyIPhone() { readyPhone(DevicePlatform::ios); }
    void readyAndroid() { readyPhone(DevicePlatform::android); }

    // ---- states reached as the user reaches them, on the fake engines -------------------------------------------
    // A location session at the place on the phone shown: the place chosen, then Change Location.
    [[nodiscard]] bool goLiveAt(const Place& place)
    {
        model->placeChoice().select(place, false);
        model->session().changeLocation();
        return QTest::qWaitFor(
            [this] { return model->busy() == Busy::idle && model->sessionRecord().session().has_value(); });
    }
    // Ends the live session with the user's restore.
    [[nodiscard]] bool restoreSession()
    {
        model->session().restore();
        return QTest::qWaitFor(
            [this] { return model->busy() == Busy::idle && !model->sessionRecord().session().has_value(); });
    }

    // The live session the model is built of, which a test drives through its parts' own operations.
    SessionLifecycle& sessions() { return AppModelProbe::sessions(*model); }

    // One motion step, the clock first moved past the gap between steps.
    void step(double interval = 0.35)
    {
        now = now.addMSecs(350);
        QCoro::waitFor(sessions().motion().step(interval));
    }

    // The positions the iPhone engine was asked to start at, in order.
    QList<Coordinate> engineStarts() const
    {
        QList<Coordinate> starts;
        for (const QString& call : engine->calls) {
            const QStringList parts = call.split(QLatin1Char(' '));
            if (parts.size() == 4 && parts[0] == QLatin1String("start")) {
                starts.append({parts[2].toDouble(), parts[3].toDouble()});
            }
        }
        return starts;
    }

    // Calls of the Android engine that start with the word.
    qsizetype androidCalls(const QString& word) const
    {
        return std::count_if(android->calls.begin(), android->calls.end(),
                             [&](const QString& call) { return call.startsWith(word + QLatin1Char(' ')); });
    }

    // Lookups the test left waiting finish while the model is still there to take them, so none of its tasks stays
    // suspended past its end.
    ~MotionHarness()
    {
        roads.finishPending();
        if (geocodeGate) {
            geocodeGate->open();
        }
        QCoreApplication::processEvents();
        model.reset();
    }

    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    std::shared_ptr<coretest::Gate> geocodeGate; // reverse geocoding waits here when set
    qint64 autoAdvanceMs = 0;
    double driftShare = 0.5;
    QTemporaryDir folder;
    MotionRoadLookups roads;
    std::vector<Coordinate> geocoded;
    coretest::FakeDeviceEngine* engine = nullptr;
    coretest::FakeAndroidEngine* android = nullptr;
    MotionFakePanels* panels = nullptr;
    MotionFakePasteboard* pasteboard = nullptr;
    std::unique_ptr<Store> store;
    std::unique_ptr<AppModel> model;
};

inline Place place(const QString& title, double latitude, double longitude)
{
    return Place{QUuid::createUuid(), title, QString(), latitude, longitude};
}

} // namespace motiontest
