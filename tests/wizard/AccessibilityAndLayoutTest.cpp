// What assistive technology announces on every page of the wizard, and where the choice pages put
// their lists and the lines that go with them.
#include "WizardFixture.h"
#include "wizard/fmuSelectPortType.h"
#include "wizard/fmuSelectWorkType.h"

#include "emulator/commands/EmulatorTestInterface.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace wizard;

namespace {

int LeftOnPage(const QWidget* widget, const QWidget* page) { return widget->mapTo(page, QPoint(0, 0)).x(); }

TEST(AccessibilityTest, EveryInputOfEveryPageIsNamedByItsLabel)
{
    Wizard w;
    for (int i = 0; i < w.form->Pages().Count(); ++i) {
        const TParamPage* page = w.form->Pages().Items(i);
        QList<const QWidget*> named;
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (label->buddy())
                named << label->buddy();
        QList<QWidget*> inputs;
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                inputs << edit;
        for (QComboBox* box : page->findChildren<QComboBox*>())
            inputs << box;
        for (const QWidget* input : inputs)
            EXPECT_TRUE(named.contains(input) || !input->accessibleName().isEmpty())
                << page->metaObject()->className() << " " << input->objectName().toStdString();
    }
}

TEST(AccessibilityTest, IconOnlyButtonsAreNamedByTheirTooltips)
{
    Wizard w;
    for (const char* name : {"btnHome", "btnMenu"}) {
        const QPushButton* button = w.Button(name);
        ASSERT_TRUE(button->text().isEmpty()) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        EXPECT_EQ(button->accessibleName(), button->toolTip()) << name;
    }
}

TEST(ChoicePageLayoutTest, TheLinesOfAChoicePageStartAtItsListsLeftEdge)
{
    emulator::TEmulatorTestInterface::ResetDevices();
    Wizard w;
    w.Next();
    ASSERT_TRUE(w.Shows<TfmSelectPortType>());
    QApplication::processEvents();
    const QWidget* portPage = w.Page<TfmSelectPortType>();
    const auto* ports = w.Child<QListWidget>("listBox");
    // Drawn like the other choice lists: no frame, as wide as its items need.
    EXPECT_EQ(ports->frameShape(), QFrame::NoFrame);
    EXPECT_LT(ports->width(), portPage->width() - 100);
    EXPECT_EQ(LeftOnPage(w.Child<QLabel>("lbl1"), portPage), LeftOnPage(ports, portPage));

    w.ChooseTCP();
    w.Button("btnCheckConnection")->click();
    w.Next();
    ASSERT_TRUE(w.Shows<TfmSelectWorkType>());
    QApplication::processEvents();
    const QWidget* workPage = w.Page<TfmSelectWorkType>();
    const auto* device = w.Child<QLabel>("lblDevice");
    EXPECT_EQ(LeftOnPage(device, workPage), LeftOnPage(w.Child<QListWidget>("listBox"), workPage));
    EXPECT_TRUE(device->alignment().testFlag(Qt::AlignLeft));
}

} // namespace
