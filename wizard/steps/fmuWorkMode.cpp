/*
 * A page for the tax systems, agent signs, work modes, time zone and re-registration reasons. Each
 * group of check boxes stands for the bits of one byte in RegParams, with the box's index as its
 * bit. FormShow fills the boxes from RegParams, where 255 stands for no value yet, and from the
 * device when this is not a first registration, enabling boxes by FFD version. Next requires a tax
 * system, validates the extended reason codes, asks about modes that need OSU, writes a chosen
 * time zone to the device and stores the bytes and codes in RegParams.
 */
#include "wizard/steps/fmuWorkMode.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/fmuReasonCodes.h"

#include "common/Abort.h"
#include "common/BinUtils.h"
#include "common/ReasonCodes.h"
#include "common/forms/Guarded.h"
#include "common/forms/ReasonCodeList.h"
#include "common/InputValues.h"
#include "common/TimeZones.h"
#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"
#include "common/LangUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <span>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers, driver::TReceiptsMembers>(GlobalDriver()); }

// Codes from FNGetOSUSupportStatus for which the firmware is reported as lacking OSU support.
constexpr int FirmwareWithoutOSU[] = {55, 51};
// The FNOSUSupportStatus value for which the fiscal storage is reported as not supporting OSU.
constexpr int OSUNotSupported = 255;

const char* const OSUList = " ККТ в обществ. питании,\r\n Опт. торговля с организациями и ИП,\r\n ККТ с "
                            "торговым автоматом.\r\nПродолжить в любом случае?";

// For example, Bit(37, 2) is 1 and Bit(37, 3) is 0, since 37 is 32 + 4 + 1.
bool Bit(int value, int bit) { return (value >> bit) & 1; }

QLabel* AddHeading(QVBoxLayout* column, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    column->addWidget(label);
    return label;
}

// The bits of the ticked boxes that apply: a disabled box is not part of the choice.
template <size_t N> quint8 TickedBits(const std::array<QCheckBox*, N>& boxes)
{
    quint8 bits = 0;
    // Null entries are skipped, since chkTax fills only indices 0, 1, 2, 4 and 5. For example,
    // enabled ticks on boxes 0 and 4 give 0x11.
    for (size_t bit = 0; bit < N; ++bit)
        if (boxes[bit] && boxes[bit]->isEnabled() && boxes[bit]->isChecked())
            bits |= quint8(1u << bit);
    return bits;
}

// Only the listed bits' boxes are set from value; the other boxes keep their state, and a null box
// is skipped.
template <size_t N> void SetBits(const std::array<QCheckBox*, N>& boxes, int value, std::span<const int> bits)
{
    for (int bit : bits)
        if (boxes[size_t(bit)])
            boxes[size_t(bit)]->setChecked(Bit(value, bit));
}

constexpr int AllBits[] = {0, 1, 2, 3, 4, 5, 6, 7};
// The low and high halves of the extended work mode; the high half is read and shown only for FFD
// above 1.1.
constexpr int LowBits[] = {0, 1, 2, 3};
constexpr int HighBits[] = {4, 5, 6, 7};
// The bits that have a tax-system box; bit 3 has none.
constexpr int TaxBits[] = {0, 1, 2, 4, 5};

} // namespace

TfmWorkMode::TfmWorkMode(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmWorkMode"));
    setWindowTitle(GetRes("Тип налогообложения и режим работы ККТ"));

    auto* taxColumn = new QVBoxLayout;
    AddHeading(taxColumn, GetRes("Системы налогообложения"), this);
    // Bit 3 is skipped, so each box keeps the bit of its tax system rather than its position in
    // the column.
    const std::pair<int, const char*> taxes[]
        = {{0, "ОСН"}, {1, "УСН доход"}, {2, "УСН доход минус расход"}, {4, "ЕСХН"}, {5, "ПСН"}};
    for (const auto& [bit, caption] : taxes)
        chkTax[size_t(bit)] = AddWrappedCheckBox(taxColumn, GetRes(caption), QStringLiteral("chkTax%1").arg(bit), this);
    taxColumn->addStretch();

    auto* agentColumn = new QVBoxLayout;
    lblAgent = AddHeading(agentColumn, GetRes("Признак агента (ФФД 1.05)"), this);
    lblAgent->setObjectName(QStringLiteral("lblAgent"));
    const char* agents[] = {"Банк. плат. агент", "Банк. плат. субагент", "Плат. агент", "Плат. субагент", "Поверенный",
        "Комиссионер", "Агент"};
    for (size_t bit = 0; bit < chkAgent.size(); ++bit)
        chkAgent[bit]
            = AddWrappedCheckBox(agentColumn, GetRes(agents[bit]), QStringLiteral("chkAgent%1").arg(bit), this);
    agentColumn->addStretch();

    auto* modeColumn = new QVBoxLayout;
    AddHeading(modeColumn, GetRes("Режим работы"), this);
    const char* modes[] = {"Шифрование", "Автономный режим", "Автоматический режим", "Применение в сфере услуг",
        "Режим БСО", "Применение в Интернет", "ККТ в общественном питании (ФФД 1.2 + ОСУ)",
        "Опт. торговля с организациями и ИП (ФФД 1.2 + ОСУ)"};
    for (size_t bit = 0; bit < chkWorkMode.size(); ++bit)
        chkWorkMode[bit]
            = AddWrappedCheckBox(modeColumn, GetRes(modes[bit]), QStringLiteral("chkWorkMode%1").arg(bit), this);
    modeColumn->addSpacing(6);
    const char* modesEx[] = {"Продажа подакцизных товаров", "Проведение азартных игр", "Проведение лотереи",
        "Установка принтера в автомате", "Торговля маркиров. товарами (ФФД 1.2)", "Ломбардная деятельность (ФФД 1.2)",
        "Страховая деятельность (ФФД 1.2)", "ККТ с торговым автоматом (ФФД 1.2 + ОСУ)"};
    auto* modeExColumn = new QVBoxLayout;
    AddHeading(modeExColumn, QString(), this);
    for (size_t bit = 0; bit < chkWorkModeEx.size(); ++bit)
        chkWorkModeEx[bit]
            = AddWrappedCheckBox(modeExColumn, GetRes(modesEx[bit]), QStringLiteral("chkWorkModeEx%1").arg(bit), this);
    modeColumn->addStretch();
    modeExColumn->addStretch();

    edtAutomatNumber = new QLineEdit(this);
    edtAutomatNumber->setObjectName(QStringLiteral("edtAutomatNumber"));
    edtAutomatNumber->setMaxLength(20);
    cbTimeZone = new QComboBox(this);
    cbTimeZone->setObjectName(QStringLiteral("cbTimeZone"));
    // Each item carries TimeZoneValue(index) as its data, and Next writes that value to the
    // device.
    for (int index = 0; index < int(TimeZones().size()); ++index)
        cbTimeZone->addItem(GetRes(TimeZones()[index].Entry), TimeZoneValue(index));
    lblReasonCode = new QLabel(GetRes("Код причины перерегистрации:"), this);
    lblReasonCode->setObjectName(QStringLiteral("lblReasonCode"));
    cbReasonCode = new QComboBox(this);
    cbReasonCode->setObjectName(QStringLiteral("cbReasonCode"));
    // Shown only when the fiscal storage stays: its replacement is not a reason offered.
    AddReasonCodeItems(cbReasonCode, FirstReasonCode + 1, TReasonCaption::NumberedName);
    lblReasonCodexEx = new QLabel(GetRes("Расширенн. коды причин изменения сведений о ККТ (ФФД 1.2):"), this);
    lblReasonCodexEx->setObjectName(QStringLiteral("lblReasonCodexEx"));
    lblReasonCodexEx->setWordWrap(true);
    // The field starts at 0 and takes digits only; ReasonCodesField limits the value to 32 bits.
    edtReasonCodes = new QLineEdit(QStringLiteral("0"), this);
    edtReasonCodes->setObjectName(QStringLiteral("edtReasonCodes"));
    edtReasonCodes->setMaxLength(20);
    edtReasonCodes->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtReasonCodes));
    btnSelectReasonCodes = NewButton(this, "btnSelectReasonCodes", GetRes("Выбрать коды..."));
    lblReasonCode->setBuddy(cbReasonCode);
    lblReasonCodexEx->setBuddy(edtReasonCodes);

    auto* bottom = new QGridLayout;
    auto* automatLabel = new QLabel(GetRes("Номер автомата:"), this);
    automatLabel->setBuddy(edtAutomatNumber);
    auto* zoneLabel = new QLabel(GetRes("Часовая зона:"), this);
    zoneLabel->setBuddy(cbTimeZone);
    bottom->addWidget(automatLabel, 0, 0);
    bottom->addWidget(edtAutomatNumber, 0, 1);
    bottom->addWidget(zoneLabel, 0, 2);
    bottom->addWidget(cbTimeZone, 0, 3);
    bottom->addWidget(lblReasonCode, 1, 0);
    // Across the columns the time zone takes, so that its items do not widen the first ones.
    bottom->addWidget(cbReasonCode, 1, 1, 1, 3, Qt::AlignLeft);
    bottom->addWidget(lblReasonCodexEx, 2, 0, 1, 2);
    bottom->addWidget(edtReasonCodes, 2, 2);
    bottom->addWidget(btnSelectReasonCodes, 2, 3, Qt::AlignLeft);
    bottom->addWidget(new QLabel(GetRes("Укажите нужные параметры и нажмите \"Далее\""), this), 3, 0, 1, 4);

    auto* columns = new QHBoxLayout;
    for (QVBoxLayout* column : {taxColumn, agentColumn, modeColumn, modeExColumn})
        columns->addLayout(column, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 4);
    layout->setSpacing(4);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    for (QVBoxLayout* column : {taxColumn, agentColumn, modeColumn, modeExColumn})
        column->setSpacing(1);

    // Ticking automatic mode unlocks the automat number and also clears the time-zone choice.
    connect(chkWorkMode[wmAutomatic], &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(cbTimeZone, &QComboBox::currentIndexChanged, this, [this](int index) {
        // With no zone chosen (index -1) the tooltip is cleared.
        const auto zones = TimeZones();
        cbTimeZone->setToolTip(
            index >= 0 && size_t(index) < zones.size() ? QString::fromUtf8(zones[size_t(index)].Hint) : QString());
    });
    connect(btnSelectReasonCodes, &QPushButton::clicked, this,
        [this] { RunGuarded(this, [this] { btnSelectReasonCodesClick(); }); });
}

void TfmWorkMode::UpdateControls()
{
    // Index -1 leaves no zone chosen, so Next writes no time zone unless the user picks one.
    cbTimeZone->setCurrentIndex(-1);
    SetEditable(edtAutomatNumber, chkWorkMode[wmAutomatic]->isChecked());
}

void TfmWorkMode::FormShow()
{
    const TRegParams& p = Controller().RegParams;
    // UpdateControls runs before and after the boxes are filled; the second call makes the
    // automat-number edit follow the final state of the automatic box.
    UpdateControls();
    const bool ffd12 = p.FFD > ffd11;
    // The FFD 1.2 boxes are enabled only for FFD above 1.1, and TickedBits then leaves them out of
    // the saved bytes.
    for (QCheckBox* box :
        {chkWorkModeEx[4], chkWorkModeEx[5], chkWorkModeEx[6], chkWorkModeEx[7], chkWorkMode[6], chkWorkMode[7]})
        box->setEnabled(ffd12);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cbReasonCode, lblReasonCode, edtReasonCodes, lblReasonCodexEx, btnSelectReasonCodes})
        w->setEnabled(!p.FirstTime);
    lblAgent->setEnabled(p.FFD == ffd105);
    for (QCheckBox* box : chkAgent)
        box->setEnabled(p.FFD == ffd105);

    // A value of 255 clears the boxes. For example, a TaxSystem of 0x11 ticks boxes 0 and 4.
    SetBits(chkTax, p.TaxSystem == 255 ? 0 : p.TaxSystem, TaxBits);
    SetBits(chkWorkMode, p.WorkMode == 255 ? 0 : p.WorkMode, AllBits);
    // Below FFD 1.2 only bits 0 to 3 are set from RegParams; the high boxes keep their earlier
    // ticks but are disabled.
    if (p.WorkModeEx == 255)
        SetBits(chkWorkModeEx, 0, AllBits);
    else
        SetBits(chkWorkModeEx, p.WorkModeEx, ffd12 ? std::span<const int>(AllBits) : std::span<const int>(LowBits));

    // The single reason code is shown only for a re-registration that keeps the fiscal storage.
    const bool keepFN = !p.FirstTime && !p.NewFN;
    lblReasonCode->setVisible(keepFN);
    cbReasonCode->setVisible(keepFN);
    {
        TDisconnectOnExit disconnect;
        // Only the first seven bits have agent boxes. With no stored value, the agent byte is read
        // from table 18, field 16.
        SetBits(chkAgent, p.Agent != 255 ? p.Agent : ReadTableIntegerDef(18, 1, 16), std::span<const int>(AllBits, 7));
        // On re-registration, device values are then read over some of the boxes set above.
        if (!p.FirstTime)
            ReadDevice();
    }
    UpdateControls();
}

void TfmWorkMode::ReadDevice()
{
    const TRegParams& p = Controller().RegParams;
    const bool ffd12 = p.FFD > ffd11;
    const bool model19 = IsModel19();
    // The automat number is read only when OFD is enabled and IsModel19 is false.
    if (p.OFDEnabled && !model19)
        edtAutomatNumber->setText(ReadTableString(24, 1, 1));
    if (!model19) {
        // The extended mode comes from the device whatever RegParams holds: the low half always,
        // the high half only for FFD above 1.1.
        const int ex = ReadTableIntegerDef(18, 1, 21);
        SetBits(chkWorkModeEx, ex, LowBits);
        if (ffd12)
            SetBits(chkWorkModeEx, ex, HighBits);
    }
    auto d = Driver();
    // Work mode and tax system come from the fiscalization result only when the call returns 0 and
    // RegParams has no value for them yet.
    if (d.FNGetFiscalizationResult() == 0) {
        if (p.WorkMode == 255)
            SetBits(chkWorkMode, int(d.WorkMode), AllBits);
        if (p.TaxSystem == 255)
            SetBits(chkTax, int(d.TaxType), TaxBits);
    }
}

void TfmWorkMode::btnSelectReasonCodesClick()
{
    TfmReasonCodes* dialog = TfmReasonCodes::Instance();
    if (!dialog)
        return;
    // When EditCode gives no value the text stays as it is; otherwise the returned code replaces
    // it.
    if (const auto code = dialog->EditCode(edtReasonCodes->text().toLongLong()))
        edtReasonCodes->setText(QString::number(*code));
}

void TfmWorkMode::CheckOSU()
{
    // The check runs only when a mode needing OSU is ticked: vending machine, catering or
    // wholesale.
    if (!chkWorkModeEx[wmxVendingMachine]->isChecked() && !chkWorkMode[wmCatering]->isChecked()
        && !chkWorkMode[wmWholesale]->isChecked())
        return;
    auto d = Driver();
    TDisconnectOnExit disconnect;
    const int code = d.FNGetOSUSupportStatus();
    QString question;
    // The firmware codes are checked first; the storage's status is consulted only when the
    // firmware code does not match.
    if (code == FirmwareWithoutOSU[0] || code == FirmwareWithoutOSU[1])
        question = GetRes("Текущая прошивка ККТ \r\nне поддерживает следующие параметры: \r\n") + GetRes(OSUList);
    else if (int(d.FNOSUSupportStatus) == OSUNotSupported)
        question = GetRes("ФН не поддерживает ОСУ.\r\nСледующие параметры не поддерживаются:\r\n") + GetRes(OSUList);
    // A declined warning throws EAbort, which leaves Next before the time zone or RegParams are
    // written.
    if (!question.isEmpty() && !AskWarning(this, question, GetRes("Внимание"), true))
        throw EAbort();
}

quint32 ReasonCodesField(const QString& text)
{
    const QString field = GetRes("Расширенные коды причин");
    const auto value = quint32(NumberField(text, 0, 0xFFFFFFFF, field));
    const quint32 unnamed = UnnamedReasonCodeExBits(value);
    if (unnamed == 0)
        return value;
    // Numbered as the reasons dialog numbers them: the bit plus one.
    QStringList numbers;
    // For example, unnamed bits 0 and 5 give the numbers "1, 6" in the message.
    for (int bit = 0; bit < ReasonCodeExBits; ++bit)
        if (TestBit(unnamed, bit))
            numbers << QString::number(bit + 1);
    Refuse(GetRes("Поле \"%1\": нет причин с номерами %2").arg(field, numbers.join(QStringLiteral(", "))));
}

void TfmWorkMode::Next()
{
    TRegParams& p = Controller().RegParams;
    const quint8 taxes = TickedBits(chkTax);
    // At least one enabled tax box must be ticked.
    if (taxes == 0)
        Refuse(GetRes("Внимание!\r\nВыберите систему налогообложения"));
    const quint32 reasons = ReasonCodesField(edtReasonCodes->text());
    // An FFD 1.2 re-registration needs at least one extended reason.
    if (p.FFD == ffd12 && !p.FirstTime && reasons == 0)
        Refuse(GetRes("Внимание!\r\nНе выбрана ни один из расширенных кодов\r\nпричин изменения сведений о ККТ.\r\n"
                      "Если причины нет в списке, укажите \"32. Иные причины\""));
    // CheckOSU runs before any write, so declining its warning changes nothing on the device or in
    // RegParams.
    CheckOSU();
    if (cbTimeZone->currentIndex() >= 0) {
        TDisconnectOnExit disconnect;
        // The chosen zone's data value is written to row 1, field 66 of table 17, and only when a
        // zone is chosen.
        WriteTableInteger(17, 1, 66, cbTimeZone->currentData().toInt());
    }
    // Disabled boxes add no bits, so the modes of a later FFD than the chosen one are stored as
    // zero.
    p.WorkMode = TickedBits(chkWorkMode);
    p.WorkModeEx = TickedBits(chkWorkModeEx);
    p.TaxSystem = taxes;
    p.Agent = TickedBits(chkAgent);
    p.AutomatNumber = edtAutomatNumber->text();
    // The code is taken from cbReasonCode even when that box is hidden.
    p.ReasonCode = ChosenReasonCode(cbReasonCode);
    p.ReasonCodesEx = reasons;
    GoOn(this);
}

} // namespace wizard
