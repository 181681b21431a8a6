#pragma once
// The form of the reason-codes dialogs of the test bench and the wizard: "fmReasonCodes", a tool
// window of 730 by 519 pixels, at least 736 wide, centred on the screen whenever it opens. A
// borderless scroll box `scrlbx` holds one check box per defined extended reason (its Tag the bit
// of the 32-bit mask, its caption "<bit + 1>. <name>") above the bottom panel `pnlBotton` with the
// default button `btnOk`. The wheel anywhere on the dialog moves the box by the raw delta,
// sideways with Shift.
#include <QObject>
#include <QtGlobal>

class QCheckBox;
class QDialog;
class QPushButton;
class QScrollArea;
class QWheelEvent;
class QWidget;

class TReasonCodeBoxes : public QObject {
    Q_OBJECT
public:
    // Names and sizes form, builds its controls and lays them out; the form connects btnOk itself.
    explicit TReasonCodeBoxes(QDialog* form);

    quint32 GetCode() const;
    // Bits without a box are ignored.
    void SetCode(quint32 value);
    // The first box whose Tag is tag, or none.
    QCheckBox* FindCheckBox(int tag) const;

    QScrollArea* const scrlbx;
    QWidget* const pnlBotton;
    QPushButton* const btnOk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QCheckBox*> CheckBoxes() const;
    void FormMouseWheel(const QWheelEvent* event);

    QDialog* const FForm;
};
