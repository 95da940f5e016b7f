/*
 * Builds the onboarding guide under test on a real model. The constructor builds the core, wraps
 * the view in a sized, scheme-coloured parent window, shows it and settles, so each check starts
 * from a drawn, resting guide. poll hands the scripted engine a phone list, runs one model refresh
 * and settles again. The lookups search only the view's children by object name, and screenshots
 * are taken of the whole window.
 */
#include "support/guide_harness.h"

#include "app/gui/kit/text_labels.h"
#include "tests/support/event_drain.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

namespace guidetest {

GuideHarness::GuideHarness(QSize size, ColorScheme scheme)
{
    model = &core.build();
    window = std::make_unique<QWidget>();
    uitest::useScheme(window.get(), scheme);
    window->resize(size);
    view = new OnboardingView(*model, window.get());
    window->show();
    settle();
}

GuideHarness::~GuideHarness()
{
    // The view is a child of the window, so this also deletes the view while core and the model it
    // reads are still alive.
    window.reset();
}

void GuideHarness::settle()
{
    // Until nothing is left due (layouts, polished styles, deferred deletes), not a fixed number of passes.
    if (!testsupport::drainUntilIdle()) {
        ADD_FAILURE() << "the guide never came to rest";
    }
}

void GuideHarness::poll(QList<ListedDevice> devices)
{
    // The list is put in place before the refresh runs, so that poll sees these phones.
    core.engine->devices = std::move(devices);
    coretest::run(AppModelProbe::refresh(*model));
    settle();
}

bool GuideHarness::showing(const QString& name) const
{
    const QWidget* widget = find(name);
    // isVisibleTo checks the widget and each ancestor up to the window, and the view's own
    // isVisible is checked as well; a hidden guide therefore reports false even when the child
    // itself is not hidden.
    return widget && widget->isVisibleTo(window.get()) && view->isVisible();
}

QString GuideHarness::text(const QString& name) const
{
    // Labels are tried before buttons. A name that matches neither gives an empty string, which is
    // the same result as an empty label.
    if (const auto* label = find<ParagraphLabel>(name)) {
        return label->text();
    }
    if (const auto* button = find<QAbstractButton>(name)) {
        return button->text();
    }
    return {};
}

QImage GuideHarness::screenshot(const QString& name, qreal ratio) const
{
    return uitest::saveScreenshot(window.get(), QStringLiteral("onboarding"), name, ratio);
}

QString shotName(const QString& what, QSize size, ColorScheme scheme)
{
    // For example, what "welcome", size 1220x780 and the light scheme give
    // "welcome-1220x780-light"; any scheme other than dark is named light.
    return QStringLiteral("%1-%2x%3-%4")
        .arg(what)
        .arg(size.width())
        .arg(size.height())
        .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

} // namespace guidetest
