#include "common/forms/StopWhenAsked.h"
#include "platform/widgets/Dialogs.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class StopWhenAskedTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int signal : {SIGTERM, SIGHUP, SIGINT})
            std::signal(signal, SIG_DFL);
    }
    static void RaiseSoon()
    {
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    }

    ScriptedDialogs dialogs;
};

// A request to stop while a dialog waits for its user answers the dialog as Cancel, and the
// program's stop runs once no dialog is open any more: also when the code after the first one
// opens another.
TEST_F(StopWhenAskedTest, OpenDialogsAreCancelledBeforeTheProgramStops)
{
    QWidget window;
    window.show();
    int stops = 0;
    bool modalAtStop = true;
    StopWhenAsked(&window, [&] {
        ++stops;
        modalAtStop = QApplication::activeModalWidget() != nullptr;
        window.close();
    });
    QDialog first(&window);
    QDialog second(&window);
    RaiseSoon();
    const int firstAnswer = first.exec();
    EXPECT_EQ(stops, 0) << "not inside the first dialog's loop";
    const int secondAnswer = second.exec();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops > 0; }, 30000));
    EXPECT_EQ(firstAnswer, QDialog::Rejected);
    EXPECT_EQ(secondAnswer, QDialog::Rejected);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(modalAtStop);
    EXPECT_FALSE(window.isVisible());
}

// Once asked to stop, nobody answers a box: its text goes to standard error and it answers as
// closed; a file prompt is cancelled.
TEST_F(StopWhenAskedTest, AMessageWhileStoppingGoesToStandardErrorNotToABox)
{
    QWidget window;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    std::optional<QString> file = QStringLiteral("unset");
    bool stopped = false;
    StopWhenAsked(&window, [&] {
        answer = platform::MessageBox(&window, QStringLiteral("Настройки не сохранены"), QStringLiteral("Внимание"),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
        file = platform::Dialogs::Current().SaveFile(&window, {});
        stopped = true;
    });
    testing::internal::CaptureStderr();
    RaiseSoon();
    const bool seen = QTest::qWaitFor([&] { return stopped; }, 30000);
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(seen);
    EXPECT_TRUE(dialogs.Log().empty());
    EXPECT_TRUE(told.contains(QStringLiteral("Внимание: Настройки не сохранены"))) << told.toStdString();
    EXPECT_EQ(answer, QMessageBox::No);
    EXPECT_EQ(file, std::nullopt);
}

} // namespace
