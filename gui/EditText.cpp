#include "EditText.h"

#include <QLineEdit>

#include "QtText.h"

std::string EditText(const QLineEdit& edit) {
    return ToShiftJis(edit.text());
}

void SetEditText(QLineEdit& edit, const std::string& shiftJis) {
    edit.setText(FromShiftJis(shiftJis));
}
