// The window's tests run on the application object as the program sets it up.
#include <gtest/gtest.h>

#include "Program.h"
#include "TestApplication.h"

namespace {

class ProgramSetUp : public ::testing::Environment {
public:
    void SetUp() override { SetUpApplication(TestApplication()); }
};

[[maybe_unused]] ::testing::Environment* const programSetUp =
    ::testing::AddGlobalTestEnvironment(new ProgramSetUp);

}  // namespace
