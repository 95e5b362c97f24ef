#include "zaltor/windows/FmConnect.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor::windows {

TFmConnect::TFmConnect(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setObjectName("FmConnect");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    auto *fields = new QFormLayout;
    fields->addRow(new QLabel(QString::fromUtf8("Имя:"), this), Edit1);
    fields->addRow(new QLabel(QString::fromUtf8("Пароль:"), this), Edit2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void TFmConnect::showEvent(QShowEvent *event) {
    Edit2->clear();
    Edit2->setFocus();
    QDialog::showEvent(event);
}

std::optional<shell::TDatabaseLogin> TFmConnect::ask(const QString &alias, const QString &userName) {
    setWindowTitle(QString::fromUtf8("Соединение с базой данных ") + alias);
    Edit1->setText(userName);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return shell::TDatabaseLogin{Edit1->text(), Edit2->text()};
}

}  // namespace zaltor::windows
