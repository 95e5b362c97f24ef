#pragma once
// The about box: the program, its version and the library it talks through.
#include <QDialog>

class QDialogButtonBox;

namespace zaltor::windows {

inline constexpr const char *kZaltorVersion = "0.2";

class TfmAbout : public QDialog {
public:
    explicit TfmAbout(QWidget *parent = nullptr);

protected:
    // The standard button in the language of the moment.
    void showEvent(QShowEvent *event) override;

private:
    QDialogButtonBox *buttons_;
};

}  // namespace zaltor::windows
