#pragma once

#include "Application.h"

// The application object that the test main made.
inline TApplication& TestApplication() {
    return *static_cast<TApplication*>(QCoreApplication::instance());
}
