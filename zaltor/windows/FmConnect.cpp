/*
 * A modal tool dialog that asks for a site database's user name and password. ask sets the caption
 * and user name, and then runs the dialog. Each showing sets the button texts in the current
 * language and empties the password field.
 */
#include "zaltor/windows/FmConnect.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "zaltor/windows/StandardButtons.h"
#include "zaltor/windows/WindowTexts.h"

namespace zaltor::windows {

TFmConnect::TFmConnect(QWidget *parent) : QDialog(parent, Qt::Tool) {
    // The object name makes "TFmConnect" the dialog's language-file section; the child names below
    // are what paths in that section resolve against.
    setObjectName("FmConnect");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    // The password is masked, and it is never filled in from outside, only typed.
    Edit2->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel(QString::fromUtf8("Имя:"), this);
    userLabel->setObjectName("Label1");
    auto *passwordLabel = new QLabel(QString::fromUtf8("Пароль:"), this);
    passwordLabel->setObjectName("Label2");
    auto *fields = new QFormLayout;
    fields->addRow(userLabel, Edit1);
    fields->addRow(passwordLabel, Edit2);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName("Buttons");
    buttons_->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    buttons_->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons_);
    setMinimumWidth(320);
}

void TFmConnect::showEvent(QShowEvent *event) {
    setStandardButtonTexts(*buttons_);
    // Clearing at every showing means a password typed for one database never reaches the next
    // ask; the focus goes to it because the user name arrives prefilled.
    Edit2->clear();
    Edit2->setFocus();
    QDialog::showEvent(event);
}

std::optional<shell::TDatabaseLogin> TFmConnect::ask(const QString &alias, const QString &userName) {
    // The alias fills the one placeholder in the caption text.
    setWindowTitle(qtText(i18n::format(texts::WIN_ConnectCaption, {alias.toStdString()})));
    Edit1->setText(userName);
    // Cancel, Escape and closing the window all leave exec with something other than Accepted, so
    // each of them gives no login.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return shell::TDatabaseLogin{Edit1->text(), Edit2->text()};
}

}  // namespace zaltor::windows
