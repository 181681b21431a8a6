#pragma once
// The connection-type page: the system administrator's password and serial port or TCP.
#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace wizard {

class TfmSelectPortType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectPortType(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QListWidget* listBox;
    QLabel* lbl1;
    QLineEdit* edtSysAdminPassword;
};

} // namespace wizard
