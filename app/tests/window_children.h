#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

// The form's control of that name and type; fails the test when there is none.
template <typename Control>
Control& Child(const QWidget& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (!control) {
        ADD_FAILURE() << "no control " << name;
        throw std::logic_error(name);
    }
    return *control;
}
