#include "reportpasswords.h"

#include <gtest/gtest.h>
