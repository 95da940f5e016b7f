// The window's test programs.
#pragma once

#include "qt_widgets.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
