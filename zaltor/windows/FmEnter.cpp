/*
 * A modal "Ввод параметров" dialog that shows a word-wrapped comment, one editable value, and OK
 * and Cancel buttons. ask fills in the comment and value, runs the dialog, and returns the edited
 * text only when the dialog is accepted.
 */
#include "zaltor/windows/FmEnter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "zaltor/windows/ConstsTexts.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {

TFmEnter::TFmEnter(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setObjectName("FmEnter");
    setWindowTitle(QString::fromUtf8("Ввод параметров"));
    LComment = new QLabel(this);
    LComment->setObjectName("LComment");
    LComment->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // "OK" and "Cancel" are only the texts of construction time; showEvent replaces them each time
    // with the current language's texts.
    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    // As the default button, OK accepts when Enter is pressed in the line edit.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LComment);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
}

// The buttons are the standard OK and Cancel, in the language of the moment.
void TFmEnter::showEvent(QShowEvent *event) {
    OkBtn->setText(qtText(consts::SMsgDlgOK));
    CancelBtn->setText(qtText(consts::SMsgDlgCancel));
    QDialog::showEvent(event);
}

std::optional<QString> TFmEnter::ask(const QString &comment, const QString &value) {
    LComment->setText(comment);
    Edit1->setText(value);
    // The value field gets the focus before exec, so the user can type straight away.
    Edit1->setFocus();
    // Returns the field's text as it stands, which can be empty; only rejecting or closing the
    // dialog gives nullopt.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Edit1->text();
}

}  // namespace zaltor::windows
