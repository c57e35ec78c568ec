#include "EventHandler.h"

#include <exception>

#include "ErrorReport.h"

void RunEventHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ShowDefaultErrorReport(std::current_exception());
    }
}
