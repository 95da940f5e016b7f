#pragma once
// A guide over a window-sized parent, on a real model with the scripted phone engines; helpers to plug phones in,
// find the guide's controls and save screenshots.
#include "core_harness.h"
#include "support/connection_kinds.h"

#include "app/gui/kit/color_scheme.h"
#include "app/gui/onboarding/onboarding_view.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <memory>

namespace guidetest {

using namespace quillo;

struct GuideHarness {
    explicit GuideHarness(QSize size = QSize(1220, 780), ColorScheme scheme = ColorScheme::light);
    ~GuideHarness();

    // Lets the guide's coalesced refresh run.
    void settle();
    // Lists the phones and runs one device poll of the model.
    void poll(QList<ListedDevice> devices);

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }
    QAbstractButton* button(const QString& name) const { return find<QAbstractButton>(name); }
    // Whether the widget is shown on screen now (itself and all its parents).
    bool showing(const QString& name) const;
    QString text(const QString& name) const;

    // Saves the window into build/screenshots/onboarding/<name>.png at the device pixel ratio; gives the image.
    QImage screenshot(const QString& name, qreal ratio = 1) const;

    uitest::AnimationsOff still;
    coretest::CoreHarness core;
    AppModel* model = nullptr;
    std::unique_ptr<QWidget> window;
    OnboardingView* view = nullptr;
};

// Screenshot names: "<what>-<width>x<height>-<light|dark>".
QString shotName(const QString& what, QSize size, ColorScheme scheme);

} // namespace guidetest
