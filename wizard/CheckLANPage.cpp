/*
 * Runs the network check task for the page: showing the page starts it, a 200 ms timer copies the
 * task's text into the status label while it runs, and the completion callback puts the buttons
 * back. While a check runs, Prev, Next, Home and Settings are disabled through the controller. The
 * stop button, StopTask and CloseEvent each stop the task.
 */
#include "wizard/CheckLANPage.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace wizard {

TCheckLANPage::TCheckLANPage(QWidget* parent) : TParamPage(parent)
{
    lblStatus = new QLabel(GetRes("Подключение..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    btnStart = NewButton(this, "btnStart", GetRes("Повторить"));
    btnStop = NewButton(this, "btnStop", GetRes("Остановить"));
    Timer = new QTimer(this);
    // The label is refreshed from the task's state by this timer, on the window's thread.
    Timer->setInterval(200);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);
    layout->addStretch();

    FTask.SetOnCompleted([this](TWorkThread*) { TaskCompleted(); });
    connect(Timer, &QTimer::timeout, this, [this] { UpdateView(); });
    connect(btnStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { FTask.Stop(); });
}

TCheckLANPage::~TCheckLANPage()
{
    // The callback goes first, so the stop below does not call TaskCompleted on a page being
    // destroyed.
    FTask.SetOnCompleted({});
    FTask.Stop();
}

void TCheckLANPage::FormShow()
{
    lblStatus->setText(GetRes("Проверка соединения..."));
    Start();
}

void TCheckLANPage::EnableLeaving(bool enable)
{
    TController& controller = Controller();
    controller.EnablePrev(enable);
    controller.EnableNext(enable);
    controller.EnableHome(enable);
    controller.EnableSettings(enable);
}

void TCheckLANPage::Start()
{
    // Leaving is disabled before Execute, so no button can leave the page once the worker runs.
    EnableLeaving(false);
    lblStatus->setText(GetRes("Подключение..."));
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    Timer->start();
    FTask.Execute();
}

void TCheckLANPage::UpdateView()
{
    // Retry becomes available once the state stops running, even before the completion is
    // reported.
    btnStart->setEnabled(!FTask.GetState().IsRunning());
    lblStatus->setText(FTask.GetState().GetText());
}

void TCheckLANPage::TaskCompleted()
{
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
    Timer->stop();
    // Shows the task's final text, which the timer, now stopped, would not.
    UpdateView();
    // A check stopped by leaving the page ends after the page that followed was shown.
    if (Controller().CurrentPage == this)
        EnableLeaving(true);
}

void TCheckLANPage::StopTask() { FTask.Stop(); }

void TCheckLANPage::CloseEvent() { FTask.Stop(); }

void TCheckLANPage::Next() { GoOn(this); }

} // namespace wizard
