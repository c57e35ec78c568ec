#pragma once

#include <QObject>

#include <functional>

// Runs one of the program's event handlers. An error that leaves it goes to the default error
// report right at the handler's edge, and the caller goes on as if the handler had returned.
// Qt's widget code that calls the handlers is built without exception support (Debian's QtGui
// and QtWidgets carry no unwind cleanup): an error passing through it would skip its
// destructors, so none may reach it.
void RunEventHandler(const std::function<void()>& handler) noexcept;

// Connects signal to a member of receiver that takes no arguments, run by RunEventHandler.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ConnectHandler(const Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)()) {
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        RunEventHandler([receiver, handler] { (receiver->*handler)(); });
    });
}
