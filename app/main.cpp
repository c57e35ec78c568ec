#include <memory>

#include "Application.h"
#include "Program.h"
#include "U_main.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    SetUpApplication(application);
    return application.Run([] { return std::make_unique<TForm1>(); });
}
