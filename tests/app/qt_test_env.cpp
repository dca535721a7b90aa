// The application object of the Qt tests, made before the first test and destroyed
// after the last.
#include <gtest/gtest.h>

#include <memory>

#include "app/ui/application.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<morvex::Application>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "morvex_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<morvex::Application> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
