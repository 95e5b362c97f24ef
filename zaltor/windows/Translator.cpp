/*
 * Applies a language file's section for one window. Each entry's path is split into elements. The
 * elements before the first property name pick a child, step by step, by case-insensitive object
 * name, and the rest must match one of a fixed set of property shapes exactly. Each shape's
 * decoded text then goes to the setter for the object's Qt type. A path that cannot be parsed, a
 * missing child, an unknown shape or an unsupported type is silently skipped.
 */
#include "zaltor/windows/Translator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include "zaltor/i18n/PropertyPath.h"
#include "zaltor/i18n/QuotedLiteral.h"
#include "zaltor/windows/QtText.h"

namespace zaltor::windows {

namespace {

using i18n::PathElement;

// Case-insensitive, so "caption" and "CAPTION" both count as Caption.
bool named(const PathElement &element, const char *name) {
    return QString::fromStdString(element.name).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The properties a path may set; any other element names a child.
bool isProperty(const PathElement &element) {
    // Only these names end the child walk; an element with any other name is looked up as a child.
    for (const char *name : {"Caption", "Hint", "Text", "Items", "Columns", "Title", "Lines"})
        if (named(element, name)) return true;
    return false;
}

QObject *childNamed(QObject &parent, const std::string &name) {
    const QString wanted = qtText(name);
    // findChildren searches all descendants, not only direct children, and the first one whose
    // name matches is taken.
    for (QObject *child : parent.findChildren<QObject *>())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

void setCaption(QObject &object, const QString &text) {
    // QAction is tested first because it is not a widget. QToolBar comes before the generic window
    // branch. A plain widget that is not a window, and matches none of these types, is left
    // unchanged.
    if (auto *action = qobject_cast<QAction *>(&object)) action->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(&object)) button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(&object)) label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(&object)) group->setTitle(text);
    else if (auto *menu = qobject_cast<QMenu *>(&object)) menu->setTitle(text);
    // A tool bar's title is its window title: the name its context menu lists it by.
    else if (auto *bar = qobject_cast<QToolBar *>(&object)) bar->setWindowTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(&object); widget && widget->isWindow()) widget->setWindowTitle(text);
}

void setHint(QObject &object, const QString &text) {
    if (auto *action = qobject_cast<QAction *>(&object)) {
        action->setToolTip(text);
        action->setStatusTip(text);
    } else if (auto *widget = qobject_cast<QWidget *>(&object)) {
        widget->setToolTip(text);
    }
}

// A drop-down list's items, or the radio buttons of a group in their order.
void setItems(QObject &object, const std::vector<std::string> &items) {
    if (auto *box = qobject_cast<QComboBox *>(&object)) {
        // Stops at the shorter of the two lists: extra items keep their texts, and extra strings
        // are ignored.
        for (int i = 0; i < box->count() && size_t(i) < items.size(); ++i) box->setItemText(i, qtText(items[size_t(i)]));
        return;
    }
    if (auto *group = qobject_cast<QGroupBox *>(&object)) {
        // The buttons are taken in findChildren order; buttons beyond the list keep their texts.
        size_t next = 0;
        for (QAbstractButton *button : group->findChildren<QAbstractButton *>())
            if (next < items.size()) button->setText(qtText(items[next++]));
    }
}

void setColumnTitle(QObject &object, int column, const QString &text) {
    // Needs a model. A TPanelListModel, for example, stores the title through its setHeaderData as
    // EditRole.
    if (auto *view = qobject_cast<QAbstractItemView *>(&object); view && view->model())
        view->model()->setHeaderData(column, Qt::Horizontal, text);
}

void apply(QWidget &window, const std::string &path, const std::string &raw, i18n::FileEncoding encoding) {
    // A path that cannot be parsed is skipped as a whole.
    const std::optional<std::vector<PathElement>> elements = i18n::splitPropertyPath(path);
    if (!elements) return;
    QObject *object = &window;
    size_t i = 0;
    // For elements Buttons, OKBtn, Caption, the walk finds Buttons under the window and OKBtn
    // under Buttons, and it stops at Caption, so rest holds only Caption.
    for (; i < elements->size() && !isProperty((*elements)[i]); ++i) {
        object = childNamed(*object, (*elements)[i].name);
        if (object == nullptr) return;
    }
    const std::vector<PathElement> rest(elements->begin() + long(i), elements->end());
    const auto is = [&rest](std::initializer_list<const char *> names) {
        if (rest.size() != names.size()) return false;
        size_t k = 0;
        for (const char *name : names)
            if (!named(rest[k++], name)) return false;
        return true;
    };
    // Each shape must match rest exactly in length and names. A Columns title also needs an index
    // on its first element, and that index becomes the header section.
    if (is({"Caption"}) || is({"Text"})) setCaption(*object, qtText(i18n::decodeText(raw, encoding)));
    else if (is({"Hint"})) setHint(*object, qtText(i18n::decodeText(raw, encoding)));
    else if (is({"Items", "Strings"})) setItems(*object, i18n::decodeStrings(raw, encoding));
    else if (is({"Columns", "Title", "Caption"}) && rest[0].index)
        setColumnTitle(*object, *rest[0].index, qtText(i18n::decodeText(raw, encoding)));
}

}  // namespace

void translateWindow(QWidget &window, const i18n::LanguageFile &file) {
    // The section is named after the window's object name, so a window without an object name
    // reads the "T" section.
    const std::string className = "T" + window.objectName().toStdString();
    for (const i18n::LanguageEntry &entry : file.entries(className)) apply(window, entry.path, entry.raw, file.encoding());
}

}  // namespace zaltor::windows
