/*
 * Replaces the user-visible texts of a widget tree with their GetRes translations. This covers
 * titles, tool tips, accessible names, and the captions of labels, buttons and group boxes. It
 * also covers the items of combo boxes, lists, trees and tab bars, the column headers of tables,
 * and the actions attached to a widget. TranslateComponent visits the root and then every
 * descendant that findChildren returns, and TranslateItems picks the item texts by the widget's
 * kind.
 */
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

// Translates every column's text and tool tip, then recurses into the children, so every level of
// the tree is reached.
void TranslateTreeItem(QTreeWidgetItem* item)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setText(column, GetRes(item->text(column)));
        item->setToolTip(column, GetRes(item->toolTip(column)));
    }
    for (int i = 0; i < item->childCount(); ++i)
        TranslateTreeItem(item->child(i));
}

void TranslateItems(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, GetRes(combo->itemText(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(GetRes(list->item(i)->text()));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        // The header item is translated like any other item, children included.
        if (QTreeWidgetItem* header = tree->headerItem())
            TranslateTreeItem(header);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            TranslateTreeItem(tree->topLevelItem(i));
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        // Only column headers are translated; cell texts and row headers stay as they are.
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem* header = table->horizontalHeaderItem(i))
                header->setText(GetRes(header->text()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, GetRes(tabs->tabText(i)));
            tabs->setTabToolTip(i, GetRes(tabs->tabToolTip(i)));
        }
    }
}

void TranslateWidget(QWidget* w)
{
    w->setWindowTitle(GetRes(w->windowTitle()));
    w->setToolTip(GetRes(w->toolTip()));
    w->setAccessibleName(GetRes(w->accessibleName()));
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(GetRes(label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(GetRes(button->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(GetRes(group->title()));
    TranslateItems(w);
    // Actions carry their own text and tool tip, apart from the widget's, so each is translated
    // separately.
    for (QAction* action : w->actions()) {
        action->setText(GetRes(action->text()));
        action->setToolTip(GetRes(action->toolTip()));
    }
}

} // namespace

// The texts are written in Russian, so under Russian the walk would change nothing.
void TranslateComponent(QWidget* root)
{
    // A null root does nothing.
    if (!root || SourceLanguageInUse())
        return;
    TranslateWidget(root);
    // findChildren searches recursively, so widgets nested at any depth are reached, each once.
    for (QWidget* w : root->findChildren<QWidget*>())
        TranslateWidget(w);
}
