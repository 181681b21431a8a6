#pragma once
// Test bench pages over a fresh virtual KKT: pages made as the frame makes them, their buttons and
// inputs by name, what the driver was asked, and a scripted control for the calls the virtual KKT
// does not model. Results of the virtual KKT are scripted through Emulator().ScriptResults, the
// message boxes through dialogs (BenchTest).
#include "bench/frame/untPages.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "platform/ObjectLayer.h"
#include "tests/bench/BenchFixture.h"
#include "tests/fixtures/ScriptedZelvik.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QVector>
#include <memory>

// What every page test uses, however many pages it makes.
class PageTest : public BenchTest {
protected:
    void TearDown() override
    {
        BenchTest::TearDown();
        if (control) {
            driver::FreeDriver();
            emulator::RegisterVirtualKKT();
        }
    }

    // The child of parent with that object name; the test fails when there is none.
    template <class TWidget = QLineEdit> static TWidget* Find(const QObject* parent, const char* name)
    {
        auto* widget = parent->findChild<TWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Presses the button as a user can: a disabled or hidden one fails the test, for its click
    // would do nothing and a check that nothing happened would pass for the wrong reason.
    static void Press(const QObject* parent, const char* name)
    {
        QAbstractButton* button = Find<QAbstractButton>(parent, name);
        if (!button)
            return;
        if (!button->isEnabled() || !button->isVisibleTo(button->window())) {
            ADD_FAILURE() << name << (button->isEnabled() ? " is hidden" : " is disabled");
            return;
        }
        button->click();
    }
    static void SetText(const QObject* parent, const char* edit, const QString& text)
    {
        Find(parent, edit)->setText(text);
    }
    // The lines of a memo, split at line feeds.
    static QStringList MemoLines(const QObject* parent, const char* memo = "Memo")
    {
        return Find<QPlainTextEdit>(parent, memo)->toPlainText().split(QLatin1Char('\n'));
    }

    // Shows the page with its lists in a style whose drop-down is only as wide as its list unless
    // the list says otherwise, drops each list down and fails for each item cut off in it.
    static void ExpectDropDownsShowTheirItemsWhole(QWidget* page, const QList<QComboBox*>& lists)
    {
        QStyle* narrow = QStyleFactory::create(QStringLiteral("Windows"));
        ASSERT_NE(narrow, nullptr);
        narrow->setParent(page);
        for (QComboBox* list : lists)
            list->setStyle(narrow);
        page->show();
        QCoreApplication::processEvents();
        for (QComboBox* list : lists) {
            list->showPopup();
            QCoreApplication::processEvents();
            const QAbstractItemView* view = list->view();
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(view->fontMetrics().horizontalAdvance(list->itemText(i)), view->viewport()->width())
                    << list->objectName().toStdString() << ": " << list->itemText(i).toStdString();
            list->hidePopup();
        }
    }

    // The driver methods the virtual KKT was called with, in order.
    static QStringList Methods() { return Emulator().CalledMethods(); }
    static int CallCount(const QString& method) { return Emulator().CalledMethods().count(method); }
    // Every call of the method, in order.
    static QVector<emulator::TCallRecord> Calls(const QString& method)
    {
        QVector<emulator::TCallRecord> calls;
        for (const auto& call : Emulator().CallLog())
            if (call.Method == method)
                calls.append(call);
        return calls;
    }
    // The last call of the method, or an empty record when there was none.
    static emulator::TCallRecord LastCall(const QString& method)
    {
        const QVector<emulator::TCallRecord> calls = Calls(method);
        return calls.isEmpty() ? emulator::TCallRecord() : calls.last();
    }

    // From here on the driver object talks to a scripted control.
    driver::testing::TScriptedZelvik& UseScriptedControl()
    {
        driver::FreeDriver();
        control = std::make_shared<driver::testing::TScriptedZelvik>();
        platform::ClassRegistry::Instance().Register(
            driver::CLASS_Zelvik, "scripted", [this] { return control->Object(); });
        return *control;
    }

    std::shared_ptr<driver::testing::TScriptedZelvik> control;
};

// One page, made fresh for each test and initialized as the frame initializes it.
template <class TPageClass> class PageFixture : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        page = bench::CreatePage<TPageClass>();
        page->Initialize();
    }
    void TearDown() override
    {
        delete page;
        page = nullptr;
        PageTest::TearDown();
    }

    using PageTest::Find;
    using PageTest::MemoLines;
    using PageTest::Press;
    using PageTest::SetText;
    template <class TWidget = QLineEdit> TWidget* Find(const char* name) const { return Find<TWidget>(page, name); }
    void Press(const char* button) const { Press(page, button); }
    void SetText(const char* edit, const QString& text) const { SetText(page, edit, text); }
    QStringList MemoLines(const char* memo = "Memo") const { return MemoLines(page, memo); }

    TPageClass* page = nullptr;
};
