#include "ErrorReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "Exception.h"
#include "MessageBoxes.h"
#include "QtText.h"
#include "TextOps.h"

namespace {

std::string WithoutNamespaces(const std::string& name) {
    // Only the name itself loses its qualifiers, not the arguments of a template.
    const std::size_t arguments = name.find('<');
    const std::size_t qualifier = name.rfind("::", arguments);
    return qualifier == std::string::npos ? name : name.substr(qualifier + 2);
}

std::string Demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 ? std::string(name.get()) : std::string(mangled);
}

// Must be called inside a catch block.
std::string CurrentErrorClassName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? WithoutNamespaces(Demangled(type->name())) : std::string();
}

const void* ErrorAddress(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& standard) {
        return &standard;
    } catch (...) {
        return nullptr;
    }
}

std::string ProgramFileName() {
    return ToShiftJis(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace

std::string ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& ours) {
        return ours.Message();
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& standard) {
        // The standard library's texts are ASCII, the same in the code page.
        return standard.what();
    } catch (...) {
        return "Unknown error: " + CurrentErrorClassName();
    }
}

std::string ErrorClassName(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return CurrentErrorClassName();
    }
}

void ShowDefaultErrorReport(const std::exception_ptr& error) noexcept {
    try {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
        ShowErrorMessage(WithFinalPeriod(ErrorMessage(error)));
    } catch (...) {
        // No memory for the box, say: the loop must go on all the same.
    }
}

std::string LastResortReportText(const std::string& className, const std::string& moduleName,
                                 const void* address, const std::string& message) {
    // The texts are arguments only: none of them is read as a format.
    const std::string format = ToShiftJis(u"%s がモジュール %s の %p で発生しました。\r\n%s%s\r\n");
    const char* period = !message.empty() && message.back() != '.' ? "." : "";
    const int length = std::snprintf(nullptr, 0, format.c_str(), className.c_str(),
                                     moduleName.c_str(), address, message.c_str(), period);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), className.c_str(),
                  moduleName.c_str(), address, message.c_str(), period);
    return text;
}

void ShowLastResortReport(const std::exception_ptr& error) {
    ShowLastResortMessage(LastResortReportText(ErrorClassName(error), ProgramFileName(),
                                               ErrorAddress(error), ErrorMessage(error)));
}
