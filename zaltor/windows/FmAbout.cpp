#include "zaltor/windows/FmAbout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor::windows {

TfmAbout::TfmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName("fmAbout");
    setWindowTitle(QString::fromUtf8("О программе"));
    auto *text = new QLabel(QString::fromUtf8("Zaltor %1\nЗагрузка конфигурации пультов M50\nСвязь через liblintra.so")
                                .arg(kZaltorVersion),
                            this);
    text->setObjectName("ProductName");
    text->setAlignment(Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

}  // namespace zaltor::windows
