#pragma once
// The state check that precedes a registration, a re-registration and closing the archive:
// one form, three classes, so that each work leads its own way.
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCheckStatus : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCheckStatus(QWidget* parent = nullptr);
};

class TFmCheckStatusBeforeCloseFN : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeCloseFN(QWidget* parent = nullptr);
};

class TFmCheckStatusBeforeRegistration : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeRegistration(QWidget* parent = nullptr);
};

class TFmCheckStatusBeforeReRegistration : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeReRegistration(QWidget* parent = nullptr);
};

} // namespace wizard
