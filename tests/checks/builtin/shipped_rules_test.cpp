// The shipped rule files (filled in next).
#include <gtest/gtest.h>
