#include "common/forms/untTranslate.h"

#include "common/LangUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// An empty text would fetch the catalog's header.
QString Translated(const QString& text) { return text.isEmpty() ? text : GetRes(text); }

void TranslateTreeItem(QTreeWidgetItem* item)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setText(column, Translated(item->text(column)));
        item->setToolTip(column, Translated(item->toolTip(column)));
    }
    for (int i = 0; i < item->childCount(); ++i)
        TranslateTreeItem(item->child(i));
}

void TranslateItems(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, Translated(combo->itemText(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(Translated(list->item(i)->text()));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        if (QTreeWidgetItem* header = tree->headerItem())
            TranslateTreeItem(header);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            TranslateTreeItem(tree->topLevelItem(i));
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem* header = table->horizontalHeaderItem(i))
                header->setText(Translated(header->text()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, Translated(tabs->tabText(i)));
            tabs->setTabToolTip(i, Translated(tabs->tabToolTip(i)));
        }
    }
}

void TranslateWidget(QWidget* w)
{
    w->setWindowTitle(Translated(w->windowTitle()));
    w->setToolTip(Translated(w->toolTip()));
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(Translated(label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(Translated(button->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(Translated(group->title()));
    TranslateItems(w);
    for (QAction* action : w->actions()) {
        action->setText(Translated(action->text()));
        action->setToolTip(Translated(action->toolTip()));
    }
}

} // namespace

void TranslateComponent(QWidget* root)
{
    if (!root)
        return;
    TranslateWidget(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        TranslateWidget(w);
}
