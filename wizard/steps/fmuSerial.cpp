/*
 * A page that reads the device's serial number and, when the device has none, lets the user type
 * or scan one and writes it. FormShow locks the edit and shows a notice when a number already
 * exists. Next reads the device again, writes the typed number only if the device still reports
 * zeros, and moves on in every case. The edit's event filter limits the keys it accepts, and Enter
 * turns a scanned code into its serial field.
 */
#include "wizard/steps/fmuSerial.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "driver/ZelvikView.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TServiceMembers, driver::TStatusMembers>(GlobalDriver()); }

// The pattern also matches the empty string, so an empty number counts as not entered.
bool OnlyZeros(const QString& serial) { return QRegularExpression(QStringLiteral("^0*$")).match(serial).hasMatch(); }

// Accepts a single character: '-', ';', ASCII digits, Latin letters or code points 123 to 255.
// Empty or multi-character text, such as that of a bare modifier key, is rejected.
bool KeyAllowed(const QString& text)
{
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    return c == QLatin1Char('-') || c == QLatin1Char(';') || (c.isDigit() && c.unicode() < 128)
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c.unicode() >= 123 && c.unicode() <= 255);
}

} // namespace

QString ExtractSerial(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    // With fewer than three fields the whole text is kept. For example, "12;34;0001;9" gives
    // "0001", and "0001" gives itself.
    return fields.size() > 2 ? fields[2] : text;
}

TfmEnterSerial::TfmEnterSerial(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmEnterSerial"));
    setWindowTitle(GetRes("Введите заводской номер"));
    edtSerial = new QLineEdit(this);
    edtSerial->setObjectName(QStringLiteral("edtSerial"));
    edtSerial->setMaxLength(20);
    edtSerial->installEventFilter(this);
    lblSerialEntered = new QLabel(GetRes("Заводской номер уже введен. Нажмите \"Далее\""), this);
    lblSerialEntered->setObjectName(QStringLiteral("lblSerialEntered"));
    lblSerialEntered->hide();
    auto* label = new QLabel(GetRes("Заводской номер:"), this);
    label->setBuddy(edtSerial);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(label, 0, 0);
    layout->addWidget(edtSerial, 0, 1);
    layout->addWidget(lblSerialEntered, 1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);
}

bool TfmEnterSerial::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSerial && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed so it never reaches the page. The text is replaced by its serial field
        // and the cursor moves to the end.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtSerial->setText(ExtractSerial(edtSerial->text()));
            edtSerial->end(false);
            return true;
        }
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home
            || key->key() == Qt::Key_End || key->key() == Qt::Key_Tab || key->matches(QKeySequence::SelectAll);
        // Editing and navigation keys always pass; any other key is swallowed unless KeyAllowed
        // accepts its text.
        if (!editing && !KeyAllowed(key->text()))
            return true;
    }
    return TParamPage::eventFilter(watched, event);
}

bool TfmEnterSerial::SerialEntered(QString& serial)
{
    auto d = Driver();
    TDisconnectOnExit disconnect;
    CheckResult(d.ReadSerialNumber());
    serial = QString(d.SerialNumber).trimmed();
    return !OnlyZeros(serial);
}

void TfmEnterSerial::FormShow()
{
    QString serial;
    const bool entered = SerialEntered(serial);
    lblSerialEntered->setVisible(entered);
    SetEditable(edtSerial, !entered);
    if (entered)
        edtSerial->setText(serial);
}

void TfmEnterSerial::Next()
{
    QString serial;
    // Nothing is written when the device already has a number or the edit is empty.
    if (!SerialEntered(serial) && !edtSerial->text().isEmpty()) {
        const QString typed = ExtractSerial(edtSerial->text());
        auto d = Driver();
        TDisconnectOnExit disconnect;
        // The number is read again within this connection, and the typed one is written only while
        // the device still shows zeros.
        CheckResult(d.ReadSerialNumber());
        const QString device = QString(d.SerialNumber).trimmed();
        if (OnlyZeros(device)) {
            d.SerialNumber = typed;
            CheckResult(d.SetSerialNumber());
            platform::ShowMessage(GetRes("Заводской номер успешно введен!\r\nПерезагрузите устройство"));
        } else {
            platform::MessageBox(
                this, GetRes("Заводской номер уже введен!\r\n") + device, GetRes("Внимание"), QMessageBox::Critical);
        }
    }
    GoOn(this);
}

} // namespace wizard
