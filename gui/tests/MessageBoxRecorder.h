#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <vector>

#include "MessageBoxes.h"

// What a test can see of a box that was about to be shown.
struct RecordedBox {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    Qt::TextFormat format;
    QStringList buttons;
    Qt::WindowModality modality;
};

// Takes the place of the box runner while it lives: every box is recorded and returns at once,
// as if dismissed with OK.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
        : previous_(SetMessageBoxRunner([this](QMessageBox& box) { Record(box); })) {}
    ~MessageBoxRecorder() { SetMessageBoxRunner(previous_); }

    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<RecordedBox>& Boxes() const { return boxes_; }

private:
    void Record(QMessageBox& box) {
        QStringList buttons;
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        boxes_.push_back({box.icon(), box.windowTitle(), box.text(), box.textFormat(), buttons,
                          box.windowModality()});
    }

    MessageBoxRunner previous_;
    std::vector<RecordedBox> boxes_;
};
