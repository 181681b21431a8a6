/*
 * Builds a page of service buttons: each sends a fixed command frame to the device, writes one
 * integer field of a device table, or reads a value into a read-only box. Table writes go through
 * one of two methods. SetServiceTableValue switches to the service password from the registry for
 * the write and restores the driver's password afterwards; SetTableValue keeps the current
 * password. The two print-form buttons write a fixed list of fields in order. The buttons are laid
 * out in two columns inside a framed panel, with the OSU read-out across the last row.
 */
#include "bench/pages/device/fmuExtendedService.h"

#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/forms/ControlParams.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Tables.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TTablesMembers,
        driver::TFNMembers>();
}

// The table that every write made through the service-password path goes to.
const int ServiceTable = 10;
// The registry value name that ServiceTablePassword looks up under BenchParamsKey.
const QString ServicePasswordValue = QStringLiteral("ServiceTablePassword");
// Any fixed date works: the command only needs the same four bytes on every press.
const char LastFDDateCommand[] = "\xFE\xE2\x01\x01\x15\x00";

// Builds a raw frame from ints, each cast to one char, so 0xFE becomes a single byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// One table field, with the value written for the classic form and the value written for the
// compact form.
struct TTableWrite {
    int Table;
    int Field;
    int Classic;
    int Compact;
};

// The receipt layout of each print form, written in this order.
QList<TTableWrite> PrintFormWrites()
{
    // Five fixed writes come first, then table 8 fields 2 to 24, which makes 28 writes in all.
    QList<TTableWrite> writes = {{1, 16, 1, 3}, {1, 29, 4, 2}, {17, 18, 0, 6}, {17, 56, 0, 6}, {8, 1, 1, 1}};
    for (int field = 2; field <= 17; ++field)
        writes.append({8, field, 1, 5});
    writes.append({8, 18, 2, 4});
    for (int field = 19; field <= 23; ++field)
        writes.append({8, field, 1, 5});
    writes.append({8, 24, 5, 5});
    return writes;
}

} // namespace

// Only the answers 0, 1 and 255 have texts; any other value, such as 7, is shown as its decimal
// number followed by an unknown-value note.
QString OsuSupportValueToString(int value)
{
    switch (value) {
    case 0:
        return GetRes("0x00, ФН поддерживает ОСУ, режим ОСУ не активен");
    case 1:
        return GetRes("0x01, ФН поддерживает ОСУ и ОСУ активна");
    case 255:
        return GetRes("0xFF, ФН не поддерживает ОСУ");
    default:
        return QString::number(value) + GetRes(", Неизвестное значение");
    }
}

// Falls back to the default when the key cannot be opened, when the value is missing, or when it
// is not stored as an integer.
int ServiceTablePassword()
{
    platform::TRegistry reg;
    if (reg.OpenKeyReadOnly(BenchParamsKey) && reg.ValueExists(ServicePasswordValue)
        && reg.GetDataType(ServicePasswordValue) == platform::TRegDataType::rdInteger)
        return reg.ReadInteger(ServicePasswordValue);
    return DefaultServiceTablePassword;
}

QString BoardVersionOfAnswer(const QByteArray& answer)
{
    // The first two bytes of the answer are skipped and the rest is decoded as CP1251; an answer
    // shorter than two bytes gives an empty text.
    QString text = DecodeCP1251(answer.mid(2));
    // Any character with a code of 32 or below counts as blank, so control characters are trimmed
    // at both ends as well as spaces.
    auto isBlank = [](QChar ch) { return ch.unicode() <= 32; };
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

TfmExtendedService::TfmExtendedService(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmExtendedService"));

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel"));
    bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(bevel);
    // The two columns of long captions take the page's whole width: the bevel is margin enough.
    grid->setContentsMargins(4, 4, 4, 4);

    auto place = [grid](QWidget* widget, int row, int column) { grid->addWidget(widget, row, column); };
    // Each handler captures its frame by value, so it keeps its own copy of the bytes after the
    // constructor returns.
    auto send = [this](const QByteArray& bytes) { return [this, bytes] { SendServiceCommand(bytes); }; };
    auto service = [this](int field, int value) {
        return [this, field, value] { SetServiceTableValue(ServiceTable, field, value); };
    };
    auto connectTo
        = [this](QPushButton* button, std::function<void()> handler) { ConnectButton(button, std::move(handler)); };

    struct TButton {
        const char* Name;
        const char* Caption;
        const char* Hint;
        std::function<void()> Handler;
    };
    // The entries' order is their row order in the left column, and their count fixes the rows of
    // the OSU button and read-out below.
    const TButton left[] = {
        {"btnSetDFU", "Перейти в режим DFU", nullptr, send(Bytes({0xFE, 0xED, 0, 0, 0, 0}))},
        {"btnFormatSD", "Отформатировать карту SD", nullptr, send(Bytes({0xFE, 0x04, 0, 0, 0, 0}))},
        {"SetLastFDDate", "Установить дату последнего ФД", "Требуется прошивка 23.04.21 и новее",
            send(QByteArray(LastFDDateCommand, 6))},
        {"btnEnableWorkaroundBugFN", "Включить обход бага ФН 996044050x", nullptr, service(14, 1)},
        {"DisableWorkaroundBugFN", "Выключить обход бага ФН", nullptr, service(14, 0)},
        {"btnEnable100Mbit", "Включить 100 Мбит", "Требуется прошивка 04.10.22 и новее",
            send(Bytes({0xFE, 0x0E, 1, 1, 0, 0}))},
        {"btnDisable100Mbit", "Выключить 100 Мбит", nullptr, send(Bytes({0xFE, 0x0E, 1, 0, 0, 0}))},
        {"btnSetNarrowTape", "Включить узкую ленту", nullptr, service(7, 1)},
        {"btnSetWideTape", "Включить широкую ленту", nullptr, service(7, 0)},
        {"btnSetFNTimeout2sec", "Установить таймаут ФН 2 сек", "Для быстрой работы аппарата без ФН", service(10, 2)},
        {"btnSetFNTimeout30sec", "Установить таймаут ФН 30 сек", nullptr, service(10, 30)},
    };
    int row = 0;
    for (const TButton& b : left) {
        QPushButton* button
            = AddButton(b.Name, QString::fromUtf8(b.Caption), b.Hint ? QString::fromUtf8(b.Hint) : QString());
        connectTo(button, b.Handler);
        place(button, row++, 0);
    }

    QPushButton* btnSetLogging = AddButton("btnSetLogging", QStringLiteral("Записать настроойку логирования"));
    cbLogSettings = new QComboBox(bevel);
    cbLogSettings->setObjectName(QStringLiteral("cbLogSettings"));
    cbLogSettings->addItems({QStringLiteral("0 - Выключено "), QStringLiteral("1 - COM порт "),
        QStringLiteral("2 - По сети "), QStringLiteral("3 - На SD")});
    cbLogSettings->setCurrentIndex(0);
    // Each read-out and the list are named by the button they belong to.
    cbLogSettings->setAccessibleName(btnSetLogging->text());
    // The list's index is the value written to field 15, so the items must stay in the order 0 to
    // 3.
    connectTo(btnSetLogging, [this] { SetServiceTableValue(ServiceTable, 15, cbLogSettings->currentIndex()); });

    QPushButton* btnGetFwVersion = AddButton("btnGetFwVersion", QStringLiteral("Запрос версии прошивки платы"),
        QStringLiteral("Только для аппаратов с Устройством Модернизации"));
    edtFwVersion = new QLineEdit(bevel);
    edtFwVersion->setObjectName(QStringLiteral("edtFwVersion"));
    edtFwVersion->setReadOnly(true);
    edtFwVersion->setAccessibleName(btnGetFwVersion->text());
    connectTo(btnGetFwVersion, [this] { btnGetFwVersionClick(); });

    QPushButton* btnDecrease
        = AddButton("btnDecreaseReceiptSensorSensitive", QStringLiteral("Понизить чувств. датчика чековой ленты"));
    // The two sensitivity buttons write the values 50 and 130 to field 11 of the service table.
    connectTo(btnDecrease, service(11, 50));
    QPushButton* btnReset
        = AddButton("btnResetReceiptSensorSensitive", QStringLiteral("Вернуть значение чувств. датчика чеков. ленты"));
    connectTo(btnReset, service(11, 130));

    // Made before the OSU row, which is shown below them.
    QPushButton* classic = AddButton("bntEnableClassicPrint", QStringLiteral("Включить классическую форму печати"));
    connectTo(classic, [this] { SetPrintForm(true); });
    QPushButton* compact = AddButton("bntEnableCompactPrint", QStringLiteral("Включить компактную форму печати"));
    connectTo(compact, [this] { SetPrintForm(false); });

    QPushButton* btnFNOSUSupport = AddButton("btnFNOSUSupport", QStringLiteral("Поддержка ФН-ом ОСУ:"));
    edtOSUSupport = new QLineEdit(bevel);
    edtOSUSupport->setObjectName(QStringLiteral("edtOSUSupport"));
    edtOSUSupport->setReadOnly(true);
    edtOSUSupport->setAccessibleName(btnFNOSUSupport->text());
    connectTo(btnFNOSUSupport, [this] { btnFNOSUSupportClick(); });

    // The right column holds each read-out under its button, so that the page stays narrow; the
    // OSU answer, too long for one column in Russian, takes the whole last row.
    row = 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             btnSetLogging, cbLogSettings, btnGetFwVersion, edtFwVersion, btnDecrease, btnReset, classic, compact})
        place(widget, row++, 1);
    // With 11 left-column entries, the OSU button sits in row 10 of the right column. Its box
    // spans both columns in row 11, and row 12 takes the spare height.
    place(btnFNOSUSupport, static_cast<int>(std::size(left)) - 1, 1);
    grid->addWidget(edtOSUSupport, static_cast<int>(std::size(left)), 0, 1, 2);
    grid->setRowStretch(static_cast<int>(std::size(left)) + 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bevel);
}

QPushButton* TfmExtendedService::AddButton(const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // Entries with no hint get no tooltip.
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

void TfmExtendedService::SendServiceCommand(const QByteArray& bytes) { Check(Driver().SendCommand(bytes)); }

void TfmExtendedService::SetServiceTableValue(int table, int field, int value)
{
    // The saved password is restored by a destructor on every way out of this method.
    struct TPasswordBack {
        int Saved = Driver().Password;
        ~TPasswordBack() { Driver().Password = Saved; }
    } back;
    Driver().TableNumber = table;
    Driver().RowNumber = 1;
    Driver().FieldNumber = field;
    Driver().ValueOfFieldInteger = value;
    // The field structure is read with the driver's current password; only WriteTable uses the
    // service password.
    Check(Driver().GetFieldStruct());
    Driver().Password = ServiceTablePassword();
    Check(Driver().WriteTable());
}

void TfmExtendedService::SetTableValue(int table, int field, int value)
{
    Driver().TableNumber = table;
    Driver().RowNumber = 1;
    Driver().FieldNumber = field;
    Driver().ValueOfFieldInteger = value;
    Check(Driver().GetFieldStruct());
    // The write uses whatever password the driver already holds.
    Check(Driver().WriteTable());
}

void TfmExtendedService::SetPrintForm(bool classic)
{
    // The writes go through SetTableValue in the list's order, so the print-form fields are
    // written with the current password rather than the service one.
    for (const TTableWrite& write : PrintFormWrites())
        SetTableValue(write.Table, write.Field, classic ? write.Classic : write.Compact);
}

void TfmExtendedService::btnGetFwVersionClick()
{
    edtFwVersion->clear();
    QByteArray answer;
    // The box is cleared first and is set after Check; an empty answer gives an empty text.
    Check(Driver().SendCommand(Bytes({0xFE, 0xEB, 0, 0, 0, 0}), answer));
    edtFwVersion->setText(BoardVersionOfAnswer(answer));
}

void TfmExtendedService::btnFNOSUSupportClick()
{
    edtOSUSupport->clear();
    Driver().FNGetOSUSupportStatus();
    // The driver's ResultCode is checked rather than a returned value, and on a non-zero code the
    // box stays cleared.
    if (Driver().ResultCode == 0)
        edtOSUSupport->setText(OsuSupportValueToString(Driver().FNOSUSupportStatus));
}

} // namespace bench
