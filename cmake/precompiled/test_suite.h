// The test programs' share of parsing: the library headers plus GoogleTest and Qt's test helpers.
#pragma once

#include "common.h"

#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#endif
