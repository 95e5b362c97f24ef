#pragma once
// The login dialog of a site database: user name and password.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <optional>

#include "zaltor/shell/db/SiteDatabase.h"

namespace zaltor::windows {

class TFmConnect : public QDialog {
public:
    explicit TFmConnect(QWidget *parent = nullptr);

    // Caption "Соединение с базой данных <alias>"; the password field starts empty and focused.
    std::optional<shell::TDatabaseLogin> ask(const QString &alias, const QString &userName);

    QLineEdit *Edit1;  // user name
    QLineEdit *Edit2;  // password

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDialogButtonBox *buttons_;
};

}  // namespace zaltor::windows
