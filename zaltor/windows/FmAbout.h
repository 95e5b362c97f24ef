#pragma once
// The about box: the program, its version and the library it talks through.
#include <QDialog>

namespace zaltor::windows {

inline constexpr const char *kZaltorVersion = "0.2";

class TfmAbout : public QDialog {
public:
    explicit TfmAbout(QWidget *parent = nullptr);
};

}  // namespace zaltor::windows
