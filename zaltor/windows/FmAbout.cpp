/*
 * An about dialog with a centred label, which shows the about text filled in with kZaltorVersion,
 * and a single OK button that accepts.
 */
#include "zaltor/windows/FmAbout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "zaltor/windows/StandardButtons.h"
#include "zaltor/windows/WindowTexts.h"

namespace zaltor::windows {

TfmAbout::TfmAbout(QWidget *parent) : QDialog(parent) {
    // translateWindow looks up this dialog's language-file section as "T" plus this name, so
    // "TfmAbout", and finds its children by their object names.
    setObjectName("fmAbout");
    setWindowTitle(QString::fromUtf8("О программе"));
    auto *productName = new QLabel(qtText(i18n::format(texts::WIN_AboutText, {kZaltorVersion})), this);
    productName->setObjectName("ProductName");
    productName->setAlignment(Qt::AlignCenter);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons_->setObjectName("Buttons");
    buttons_->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(productName);
    layout->addWidget(buttons_);
}

// Sets the OK button's text at each showing, so a translation installed after construction still
// applies.
void TfmAbout::showEvent(QShowEvent *event) {
    setStandardButtonTexts(*buttons_);
    QDialog::showEvent(event);
}

}  // namespace zaltor::windows
