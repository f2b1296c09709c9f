#include <gtest/gtest.h>

#include "PatchReaderFixture.h"
