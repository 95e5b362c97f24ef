// A language file applied to a window: its class's section sets captions, hints, item lists
// and column titles on the window and on the children its paths name, in any letter case;
// what does not resolve is left as built.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

#include "zaltor/windows/FmEnter.h"
#include "zaltor/windows/PanelListModel.h"
#include "zaltor/windows/Translator.h"

namespace zaltor::windows {
namespace {

// Only the [TFmEnter] section applies. "okbtn" still reaches OkBtn, since child names match in any
// letter case. #13#10 splices a CR LF between the quoted pieces. The unknown child and the unknown
// property are ignored without disturbing the other lines.
TEST(Translator, SetsTheWindowsTextsFromItsClassSection) {
    const i18n::LanguageFile file = i18n::LanguageFile::parse(
        "[TFmEnter]\n"
        "Caption='Enter a value'\n"
        "LComment.Caption='Ошибка'#13#10'связи'\n"
        "okbtn.Caption='&Yes'\n"
        "CancelBtn.Hint='Leave it'\n"
        "NoSuchChild.Caption='x'\n"
        "Edit1.Nonsense='x'\n"
        "[TOther]\n"
        "Caption='not this window'\n");
    TFmEnter enter;
    translateWindow(enter, file);
    EXPECT_EQ(enter.windowTitle(), "Enter a value");
    EXPECT_EQ(enter.LComment->text(), QString::fromUtf8("Ошибка\r\nсвязи"));
    EXPECT_EQ(enter.OkBtn->text(), "&Yes");
    EXPECT_EQ(enter.CancelBtn->toolTip(), "Leave it");
    // Only a hint was given for CancelBtn, so its caption keeps the built text.
    EXPECT_EQ(enter.CancelBtn->text(), "Cancel");
}

TEST(Translator, SetsItemListsAndColumnTitles) {
    // A plain QWidget named "Probe" is translated from the [TProbe] section.
    QWidget probe;
    probe.setObjectName("Probe");
    auto *box = new QComboBox(&probe);
    box->setObjectName("Kinds");
    box->addItems({QString::fromUtf8("через NCX M50"), QString::fromUtf8("локальное")});
    auto *grid = new QTableView(&probe);
    grid->setObjectName("DBGridPanels");
    TPanelListModel model;
    grid->setModel(&model);
    auto *editor = new QTableWidget(0, 2, &probe);
    editor->setObjectName("veProps");
    editor->setHorizontalHeaderLabels({QString::fromUtf8("параметр"), QString::fromUtf8("значение")});
    auto *bar = new QToolBar(QString::fromUtf8("Команды"), &probe);
    bar->setObjectName("ToolBar1");
    // Items.Strings replaces the items in order, and a comma inside the quotes stays within its
    // item. Columns(n) is zero-based: veProps column 1 is the second header. Column 99 is beyond
    // the model and is ignored. A toolbar's Caption sets its window title.
    const i18n::LanguageFile file = i18n::LanguageFile::parse(
        "[TProbe]\n"
        "Kinds.Items.Strings='via NCX M50','local, serial'\n"
        "DBGridPanels.Columns(2).Title.Caption='Description'\n"
        "DBGridPanels.Columns(99).Title.Caption='none'\n"
        "veProps.Columns(1).Title.Caption='value'\n"
        "ToolBar1.Caption='Commands'\n");
    translateWindow(probe, file);
    EXPECT_EQ(box->itemText(0), "via NCX M50");
    EXPECT_EQ(box->itemText(1), "local, serial");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    // The model's column 1 is named by no line, so it keeps its built-in title, just as veProps
    // keeps its first header.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("Номер в таблице БД"));
    EXPECT_EQ(editor->horizontalHeaderItem(1)->text(), "value");
    EXPECT_EQ(editor->horizontalHeaderItem(0)->text(), QString::fromUtf8("параметр"));
    EXPECT_EQ(bar->windowTitle(), "Commands");
}

}  // namespace
}  // namespace zaltor::windows
