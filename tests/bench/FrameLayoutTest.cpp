#include "bench/fmuMain.h"
#include "bench/frame/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>

using namespace bench;
using namespace benchtest;

namespace {

struct Fit {
    int need = 0; // what the text takes with the style's margins and indicator
    int space = 0; // what it has
};

// A push button draws its text centred in its contents rectangle, clipped by its frame.
Fit PushButtonFit(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QStyle* style = button->style();
    int need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
        + style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    return {need, style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
}

Fit GroupBoxTitleFit(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QStyle* style = box->style();
    QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (box->isCheckable())
        title = title.united(style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box));
    return {title.width(), box->width() - qMax(0, title.left())};
}

// Zero need when the widget shows no text of its own.
Fit TextFit(const QWidget* w, QString* text)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        *text = label->text();
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            return {label->heightForWidth(label->width()), label->height()};
        return {label->sizeHint().width(), label->width()};
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        *text = button->text();
        return button->text().isEmpty() ? Fit{} : PushButtonFit(button);
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        *text = button->text();
        return button->text().isEmpty() ? Fit{} : Fit{button->sizeHint().width(), button->width()};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        *text = box->title();
        return box->title().isEmpty() ? Fit{} : GroupBoxTitleFit(box);
    }
    return {};
}

// A scroll area's contents may be larger than its viewport: the user scrolls to them.
bool ScrolledContents(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
        && static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
}

QString Rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void CheckPageFits(TPage* page, const QString& where)
{
    QMap<const QWidget*, QStringList> outside;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QString path = WidgetPath(page, w);
        QString text;
        const Fit fit = TextFit(w, &text);
        const bool wrapped = qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->wordWrap();
        if (fit.need > fit.space) {
            ADD_FAILURE() << where.toStdString() << ": " << path.toStdString() << " \"" << text.toStdString()
                          << "\" is cut off: "
                          << (wrapped ? "its wrapped lines need a height of " : "it needs a width of ") << fit.need
                          << " px, it has " << fit.space
                          << " px; give it room in the page's layout (a wider column, a row of its own, word wrap)";
        }
        const QWidget* parent = w->parentWidget();
        if (parent && !ScrolledContents(w) && !parent->rect().contains(w->geometry()))
            outside[parent] << w->objectName() + QLatin1Char(' ') + Rect(w->geometry());
    }
    // One failure a parent: its children outside it usually share one cause.
    for (auto it = outside.cbegin(); it != outside.cend(); ++it) {
        ADD_FAILURE() << where.toStdString() << ": " << it.value().size() << " widgets lie partly outside "
                      << WidgetPath(page, it.key()).toStdString() << " (" << it.key()->width() << "x"
                      << it.key()->height() << "): " << it.value().join(QStringLiteral(", ")).toStdString()
                      << "; put them in a layout, or make the parent's minimum size take them in";
    }
}

// A page wider than its share of the window squeezes the group list.
void CheckFrameFits(TfmMain& window, const QString& where)
{
    auto* list = window.findChild<QListWidget*>("ListBox");
    // As the view measures an item's text with the style's margins.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    int need = 0;
    for (int row = 0; row < list->count(); ++row) {
        option.text = list->item(row)->text();
        need = qMax(need, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width());
    }
    TPageControl* tabs = window.Page()->PageControl();
    // The tab stack is as wide as its widest page made so far: name the page to mend.
    QString widest;
    int widestWidth = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        const QWidget* sheet = tabs->widget(tab);
        if (sheet && sheet->minimumSizeHint().width() > widestWidth) {
            widestWidth = sheet->minimumSizeHint().width();
            widest = tabs->tabText(tab);
        }
    }
    EXPECT_LE(need, list->viewport()->width())
        << where.toStdString() << ": the group list is squeezed to " << list->viewport()->width()
        << " px, its captions need " << need << " px: the group's widest page, \"" << widest.toStdString() << "\", is "
        << widestWidth << " px wide at least; let its layout shrink (inputs that scroll, fewer columns)";
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QAbstractButton* button = tabs->TabButton(tab);
        EXPECT_TRUE(button->isVisible()) << where.toStdString() << ": tab " << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width())
            << where.toStdString() << ": tab " << button->text().toStdString();
        EXPECT_TRUE(tabs->rect().contains(QRect(button->mapTo(tabs, QPoint(0, 0)), button->size())))
            << where.toStdString() << ": tab " << button->text().toStdString();
    }
    for (const char* name : {"btnProperties", "btnClose"}) {
        auto* button = window.findChild<QPushButton*>(name);
        EXPECT_GE(button->width(), button->sizeHint().width())
            << where.toStdString() << ": " << button->text().toStdString();
    }
    for (QLabel* label : window.findChild<QWidget*>("pnlInfo")->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width())
            << where.toStdString() << ": " << label->text().toStdString();
}

void CheckNothingIsCutOff()
{
    const QString lang = LanguageOfThisRun();
    SetLanguage(lang);
    TfmMain window;
    ASSERT_EQ(window.findChild<QListWidget*>("ListBox")->item(0)->text(),
        lang == LangEN ? QStringLiteral("  01. Status") : QStringLiteral("  01. Состояние"));
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(
        window.size(), ScaleToFont(&window, QSize(745, 510)).boundedTo(window.screen()->availableGeometry().size()));

    QList<TfmTabbedPage*> checkedGroups;
    ForEachPage(window, [&](TPage* page, const QString& where) {
        // The frame is the same for every tab of a group.
        if (!checkedGroups.contains(window.Page())) {
            checkedGroups << window.Page();
            CheckFrameFits(window, where);
        }
        CheckPageFits(page, where);
    });
}

} // namespace

class FrameLayout : public BenchTest {};

TEST_F(FrameLayout, NothingIsCutOffAtTheDefaultSizeInEitherLanguage)
{
    if (!LanguageOfThisRun().isEmpty()) {
        CheckNothingIsCutOff();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}
