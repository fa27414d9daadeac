#include "engine/core/Engine.h"

#include <gtest/gtest.h>

TEST(Lifecycle, Placeholder) {}
