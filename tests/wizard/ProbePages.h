#pragma once
// Pages whose Next, Prev, Home, show hook and task stop a test scripts.
#include "wizard/ParamPage.h"

#include <QShowEvent>
#include <functional>

class TProbePage : public wizard::TParamPage {
    Q_OBJECT

public:
    using wizard::TParamPage::TParamPage;

    void Next() override
    {
        ++NextCalls;
        if (OnNext)
            OnNext();
    }
    void Prev() override { ++PrevCalls; }
    void Home() override { ++HomeCalls; }
    void CloseEvent() override { ++CloseCalls; }
    void FormShow() override
    {
        ++ShowCalls;
        if (OnShow)
            OnShow();
    }
    void StopTask() override
    {
        ++StopCalls;
        if (OnStopTask)
            OnStopTask();
    }

    std::function<void()> OnNext;
    std::function<void()> OnShow;
    std::function<void()> OnStopTask;
    int ShowCalls = 0;
    int ShowEvents = 0;
    int StopCalls = 0;
    int NextCalls = 0;
    int PrevCalls = 0;
    int HomeCalls = 0;
    int CloseCalls = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        wizard::TParamPage::showEvent(event);
        ++ShowEvents;
    }
};

class TProbePageA : public TProbePage {
    Q_OBJECT

public:
    TProbePageA() { setWindowTitle("Страница A"); }
};

class TProbePageB : public TProbePage {
    Q_OBJECT

public:
    TProbePageB() { setWindowTitle("Страница B"); }
};

// A page shown after a step that must not run twice.
class TProbeResultPage : public TProbePage {
    Q_OBJECT

public:
    TProbeResultPage() { setWindowTitle("Страница результата"); }
    bool FollowsIrreversibleStep() const override { return true; }
};

// A class of which the main window holds no page.
class TUnlistedPage : public wizard::TParamPage {
    Q_OBJECT
};
