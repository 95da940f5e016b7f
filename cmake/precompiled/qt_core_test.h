// The test programs of the model, the engines and the web services: no QtGui or QtWidgets.
#pragma once

#include "qt_core.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
