// The window's test programs.
#pragma once

#include "qt_widgets.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
