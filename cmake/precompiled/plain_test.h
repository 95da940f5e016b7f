// The test programs without Qt: the standard library plus GoogleTest (GoogleMock, which few suites use, stays out).
#pragma once

#include "plain.h"

#include <gtest/gtest.h>
