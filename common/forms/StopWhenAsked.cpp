#include "common/forms/StopWhenAsked.h"

#include "common/LogFile.h"
#include "platform/StopSignals.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// What the program would ask or tell its user, once it is ending unattended.
class TUnattendedDialogs : public platform::Dialogs {
public:
    QMessageBox::StandardButton Message(QWidget*, const platform::TMessageParams& params) override
    {
        const QString text
            = params.Caption.isEmpty() ? params.Text : params.Caption + QStringLiteral(": ") + params.Text;
        GlobalLogger().Error(text);
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        // As the box closed by its title bar: its Cancel, No or only button.
        for (QMessageBox::StandardButton closed : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort})
            if (params.Buttons.testFlag(closed))
                return closed;
        return params.Buttons.testFlag(QMessageBox::Ok) || !params.Buttons ? QMessageBox::Ok : QMessageBox::NoButton;
    }
    std::optional<QString> OpenFile(QWidget*, const platform::TFileDialogParams&) override { return std::nullopt; }
    std::optional<QStringList> OpenFiles(QWidget*, const platform::TFileDialogParams&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const platform::TFileDialogParams&) override { return std::nullopt; }
    std::optional<QString> SelectFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QFont> SelectFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QString> InputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

// Cancels every open modal window; tells whether there was one.
bool CancelModals()
{
    bool found = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal())
            continue;
        found = true;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    return found;
}

// A window that will not close does not keep the program from ending.
constexpr int MaxCancelRounds = 50;

// A dialog's own loop ends once the call that cancelled it returns, and the code after it may open
// another: stop runs from the event loop once none is open.
void StopOnceNoModal(QPointer<QObject> context, std::function<void()> stop, int round)
{
    if (!context)
        return;
    if (round < MaxCancelRounds && CancelModals()) {
        QTimer::singleShot(0, context, [context, stop = std::move(stop), round]() mutable {
            StopOnceNoModal(context, std::move(stop), round + 1);
        });
        return;
    }
    stop();
}

} // namespace

void StopWhenAsked(QObject* context, std::function<void()> stop)
{
    platform::OnStopSignal(context, [context = QPointer<QObject>(context), stop = std::move(stop)] {
        static TUnattendedDialogs unattended;
        if (&platform::Dialogs::Current() != &unattended)
            platform::Dialogs::SetCurrent(&unattended);
        StopOnceNoModal(context, stop, 0);
    });
}
