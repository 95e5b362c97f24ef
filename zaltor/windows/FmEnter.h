#pragma once
// "Ввод параметров": a comment and one value, asked again while a start-up value is refused.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace zaltor::windows {

class TFmEnter : public QDialog {
public:
    explicit TFmEnter(QWidget *parent = nullptr);

    // Shows the comment with the value to edit; the edited value on OK, none on Cancel.
    std::optional<QString> ask(const QString &comment, const QString &value);

    QLabel *LComment;
    QLineEdit *Edit1;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;
};

}  // namespace zaltor::windows
