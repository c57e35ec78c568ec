#include <memory>

#include "Application.h"
#include "CommandLine.h"
#include "Program.h"
#include "U_main.h"

int main(int argc, char* argv[]) {
    // Before the application object, which needs a display.
    if (auto status = AnswerHelpOrVersion(argc, argv)) return *status;

    TApplication application(argc, argv);
    SetUpApplication(application);
    return application.Run([] { return std::make_unique<TForm1>(); });
}
