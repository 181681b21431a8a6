#include "bench/fmuMain.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>

using namespace bench;
using namespace benchtest;

namespace {

bool HasCyrillic(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

void AddTreeItem(const QTreeWidgetItem* item, QStringList* texts)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        texts->append(item->text(column));
        texts->append(item->toolTip(column));
    }
    for (int i = 0; i < item->childCount(); ++i)
        AddTreeItem(item->child(i), texts);
}

// The texts of w the user reads as part of the program; what a memo or an edit holds is data:
// typed by the user or answered by the device.
QStringList UiTexts(const QWidget* w)
{
    QStringList texts{w->windowTitle(), w->toolTip(), w->accessibleName()};
    if (auto* label = qobject_cast<const QLabel*>(w))
        texts << label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        texts << button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        texts << box->title();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        texts << edit->placeholderText();
    else if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        texts << memo->placeholderText();
    else if (auto* rich = qobject_cast<const QTextEdit*>(w))
        texts << rich->placeholderText();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text() << list->item(i)->toolTip();
    } else if (auto* tree = qobject_cast<const QTreeWidget*>(w)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            AddTreeItem(tree->topLevelItem(i), &texts);
    } else if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (auto* header = qobject_cast<const QHeaderView*>(w); header && header->model()) {
        for (int i = 0; i < header->count(); ++i)
            texts << header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
    }
    for (const QAction* action : w->actions())
        texts << action->text() << action->toolTip();
    return texts;
}

// The names of the virtual KKT's tables and fields are the device's own, as a device answers them.
bool ShowsDeviceTables(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return w->objectName() == QLatin1String("cbTable")
        || (qobject_cast<const QHeaderView*>(w) && parent && parent->objectName() == QLatin1String("Grid"));
}

} // namespace

class EnglishCatalog : public BenchTest {};

// Every page's texts come from the Russian source through the page's catalog; a text left in
// Russian lacks its entry in locale/LumeqTst/<unit>.en.po, or the page sets it without GetRes.
// No page text has to stay Russian: what the device needs in Russian is typed into inputs, and
// inputs and memos are data.
TEST_F(EnglishCatalog, EveryPageShowsItsTextsInEnglish)
{
    if (LanguageOfThisRun().isEmpty()) {
        RunTestInLanguage(LangEN);
        return;
    }
    SetLanguage(LangEN);
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QStringList russian;
    ForEachPage(window, [&](TPage* page, const QString& where) {
        QList<QWidget*> widgets = page->findChildren<QWidget*>();
        widgets.prepend(page);
        for (const QWidget* w : widgets) {
            if (w != page && w->isWindow())
                continue;
            for (const QString& text : UiTexts(w)) {
                const QString line = where + QStringLiteral(": ") + WidgetPath(page, w) + QStringLiteral(": ") + text;
                if (HasCyrillic(text) && !russian.contains(line))
                    russian << line;
            }
        }
    });
    EXPECT_TRUE(russian.isEmpty())
        << russian.size() << " texts stay Russian in English; add each to its page's locale/LumeqTst/<unit>.en.po "
        << "(a text the page sets at run time also needs GetRes):\n"
        << russian.join(QLatin1Char('\n')).toStdString();
}

// Every dialog of the bench, the virtual KKT's own dialogs among them, speaks the bench's language;
// what a table of the device holds (its tables' and fields' names) is the device's.
TEST_F(EnglishCatalog, EveryDialogShowsItsTextsInEnglish)
{
    if (LanguageOfThisRun().isEmpty()) {
        RunTestInLanguage(LangEN);
        return;
    }
    SetLanguage(LangEN);
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QStringList russian;
    ForEachDialog(window, [&russian](QWidget* dialog, const QString& where) {
        QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
        widgets.prepend(dialog);
        for (const QWidget* w : widgets) {
            QStringList texts = ShowsDeviceTables(w) ? QStringList{w->toolTip(), w->accessibleName()} : UiTexts(w);
            if (auto* spin = qobject_cast<const QSpinBox*>(w))
                texts << spin->specialValueText() << spin->suffix();
            for (const QString& text : texts)
                if (HasCyrillic(text) && !russian.contains(text))
                    russian << where + QStringLiteral(": ") + WidgetPath(dialog, w) + QStringLiteral(": ") + text;
        }
    });
    EXPECT_TRUE(russian.isEmpty())
        << russian.size() << " texts stay Russian; add each to the dialog's locale/LumeqTst/<unit>.en.po:\n"
        << russian.join(QLatin1Char('\n')).toStdString();
}
