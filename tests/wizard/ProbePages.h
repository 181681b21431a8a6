#pragma once
// Pages whose Next, Prev, Home and show handler a test scripts.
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

    std::function<void()> OnNext;
    std::function<void()> OnShow;
    int NextCalls = 0;
    int PrevCalls = 0;
    int HomeCalls = 0;
    int CloseCalls = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        wizard::TParamPage::showEvent(event);
        if (OnShow)
            OnShow();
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

// A class of which the main window holds no page.
class TUnlistedPage : public wizard::TParamPage {
    Q_OBJECT
};
