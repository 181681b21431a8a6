/*
 * Registers and re-registers the cash register with its fiscal storage, and reads the registration
 * back, through one driver view. Each check box keeps its bit in a "Bit" property. Toggling a box
 * rewrites its read-only mask edit, and BuildReport sends those numbers with the INN and the
 * registration number. Where the model allows, BuildReport also writes the extended modes and
 * reason codes into device tables. The seven command buttons do their work inside Report, which
 * empties the memo first. The OSU query and the INN length check run before Report, so they can
 * stop a build with the old report still shown. AddResults and AddWorkModes copy read values back
 * into the same inputs, so a registration that was read back can be edited and sent again.
 */
#include "bench/pages/fiscal/fmuFNFiscalization.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/fmuReasonCodes.h"
#include "common/ReasonCodes.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/TimeZones.h"
#include "common/forms/ReasonCodeList.h"
#include "common/forms/WhenShown.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TReceiptsMembers, driver::TPrintingMembers, driver::TReportsMembers, driver::TTablesMembers,
        driver::TFNMembers>();
}

const char* const OSUHint = "Требуется ФФД 1.2 и ФН с поддержкой ОСУ";

// Boxes that need a storage with OSU support: the work modes of bits 6 and 7, the extended
// mode of bit 7.
constexpr int OSUWorkModeBits = 0xC0;
// CheckAndQueryforOSU tests both masks. A work mode of 0x41 has 0x41 & 0xC0 = 0x40, so it needs
// the query; 0x3F does not.
constexpr int OSUWorkModeExBits = 0x80;

// Makes the boxes in the given order, one per (bit, caption) pair. Each is named prefix plus bit,
// so bit 4 with "chbTax" gives "chbTax4". The bit goes into "Bit", where CheckBoxMask and
// AddWorkModes read it back. A caption ending in '*' gets the OSU tooltip.
QVector<QCheckBox*> NewBoxes(
    QWidget* parent, const QString& namePrefix, std::initializer_list<std::pair<int, const char*>> boxes)
{
    QVector<QCheckBox*> result;
    for (const auto& [bit, caption] : boxes) {
        auto* box = NewCheckBox(
            parent, (namePrefix + QString::number(bit)).toLatin1().constData(), QString::fromUtf8(caption));
        box->setProperty("Bit", bit);
        if (QString::fromUtf8(caption).endsWith(QLatin1Char('*')))
            box->setToolTip(QString::fromUtf8(OSUHint));
        result.append(box);
    }
    return result;
}

// Read-only, because it only shows the mask the boxes make, or a value AddWorkModes read from the
// device.
QLineEdit* NewMaskEdit(QWidget* parent, const char* name)
{
    QLineEdit* edit = NewNumberEdit(parent, name, QStringLiteral("0"));
    edit->setReadOnly(true);
    return edit;
}

// The mask row spans both columns. Box i goes to row 1 + i / 2, column i % 2, so the fourth box (i
// = 3) lands on row 2, column 1.
QGroupBox* BoxGroup(QWidget* parent, const QString& label, QLineEdit* mask, const QVector<QCheckBox*>& boxes)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QGridLayout(group);
    auto* form = new QFormLayout;
    form->addRow(label, mask);
    layout->addLayout(form, 0, 0, 1, 2);
    for (int i = 0; i < boxes.size(); ++i)
        layout->addWidget(boxes[i], 1 + i / 2, i % 2);
    return group;
}

QString DecodedTableStr(int table, int row, int field)
{
    return DecodeCP1251(Driver().ReadTableStr(table, row, field));
}

} // namespace

// A nonzero code without a name gives the unknown-code text; 0 without a name gives an empty
// string.
QString ReasonCodeToStr(int code)
{
    const QString name = ReasonCodeName(code);
    return name.isEmpty() && code != 0 ? GetRes("Неизвестный код") : name;
}

// FText starts as the edit's current text and then follows every change the edit takes, so
// validate can compare against the last text the edit held.
TINNValidator::TINNValidator(QLineEdit* edit) : QValidator(edit), FText(edit->text())
{
    // The edit shows the new text already while it is validated, so the old one is kept here.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { FText = text; });
}

// Any character other than a digit or '.' is refused. A text over FMaxLength is refused only when
// it is longer than the last one held; otherwise it is Intermediate. With a limit of 10 and 12
// digits present, deleting one digit (11 characters) passes, but typing a 13th is refused.
QValidator::State TINNValidator::validate(QString& input, int&) const
{
    for (const QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return Invalid;
    if (input.size() > FMaxLength)
        return input.size() > FText.size() ? Invalid : Intermediate;
    return Acceptable;
}

// ORs in 1 << Bit for each checked box, so boxes for bits 0 and 4 give 1 | 16 = 17. An empty or
// all-clear list gives 0.
int CheckBoxMask(const QVector<QCheckBox*>& boxes)
{
    int mask = 0;
    for (const QCheckBox* box : boxes) {
        if (box->isChecked())
            mask |= 1 << box->property("Bit").toInt();
    }
    return mask;
}

// UpdateForm runs at the end so that the automat field and the INN limit match the starting
// selections.
TfmFNFiscalization::TfmFNFiscalization(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNFiscalization"));

    // The inputs scroll above the report, which keeps the rest of the page.
    auto* scroll = new QScrollArea(this);
    // Tab goes to the inputs, which the area scrolls into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panel = new QWidget(scroll);
    panel->setObjectName(QStringLiteral("pnlParams"));
    // Set while the panel is empty: the scroll area measures its widget at once, and the inputs
    // are then measured when the page is first shown.
    scroll->setWidget(panel);

    cbReportTypeInt = NewList(panel, "cbReportTypeInt",
        {QStringLiteral("Отчет о регистрации ККТ"),
            QStringLiteral("Отчет об изменении параметров регистрации ККТ в связи с заменой ФН"),
            QStringLiteral("Отчет об изменении параметров регистрации ККТ без замены ФН")});
    SetNarrowComboPolicy(cbReportTypeInt);
    cbReportTypeInt->setMinimumContentsLength(24);
    edtINN = NewEdit(panel, "edtINN", QStringLiteral("123456789012"));
    // The length limit follows the INN type without cutting a text already there, so a report
    // refuses a wrong length instead of sending a shortened INN.
    FINNValidator = new TINNValidator(edtINN);
    edtINN->setValidator(FINNValidator);
    cbINNType = NewList(panel, "cbINNType", {QStringLiteral("ИП (12 цифр)"), QStringLiteral("ЮР. лицо (10 цифр)")});
    edtKKTRegistrationNumber = NewEdit(panel, "edtKKTRegistrationNumber", QString());
    cbTimeZone = new QComboBox(panel);
    cbTimeZone->setObjectName(QStringLiteral("cbTimeZone"));
    for (int index = 0; index < TimeZoneCount(); ++index)
        cbTimeZone->addItem(TimeZoneText(index));
    SetNarrowComboPolicy(cbTimeZone);
    cbTimeZone->setMinimumContentsLength(24);
    // Index -1 means no zone is chosen. btnFNFiscalizationClick writes a zone only for an index of
    // 0 or more, so with no choice none is written.
    cbTimeZone->setCurrentIndex(-1);
    cbTimeZone->setToolTip(TimeZoneHint(-1));

    edtAutomatNumber = NewEdit(panel, "edtAutomatNumber", QString());
    cbReasonCode = NewList(panel, "cbReasonCode", {});
    AddReasonCodeItems(cbReasonCode, FirstReasonCode, TReasonCaption::NumberedName);
    edtReasonCodeEx = NewEdit(panel, "edtReasonCodeEx", QStringLiteral("0"));
    QPushButton* btn1 = NewChooserButton(panel, "btn1", QStringLiteral("Выбрать коды причин"));
    edtRegistrationNumber = NewEdit(panel, "edtRegistrationNumber", QStringLiteral("1"));
    edtTagNumber = NewEdit(panel, "edtTagNumber", QStringLiteral("0"));
    // The boxes are shown below the fields and made after them, in the order Tab takes.
    edtTaxType = NewMaskEdit(panel, "edtTaxType");
    FTaxBoxes = NewBoxes(panel, QStringLiteral("chbTax"),
        {{0, "ОСН"}, {1, "УСН доход"}, {2, "УСН доход минус расход"}, {4, "ЕСХН"}, {5, "ПСН"}});
    edtWorkMode = NewMaskEdit(panel, "edtWorkMode");
    FWorkModeBoxes = NewBoxes(panel, QStringLiteral("chbWorkMode"),
        {{0, "Шифрование"}, {1, "Автономный режим"}, {2, "Автоматический режим"}, {3, "Применение в сфере услуг"},
            {4, "Режим БСО"}, {5, "Применение в Интернет "}, {6, "ККТ в обществ. питании*"},
            {7, "Опт. торговля с организациями и ИП*"}});
    FWorkModeBoxes[0]->setObjectName(QStringLiteral("chbWorkmode0"));
    edtWorkModeEx = NewMaskEdit(panel, "edtWorkModeEx");
    FWorkModeExBoxes = NewBoxes(panel, QStringLiteral("chkWorkModeEx"),
        {{0, "Продажа подакцизн. товара"}, {1, "Проведение азартных игр"}, {2, "Проведение лотереи"},
            {3, "Призн. устан. принтера в автомате"}, {4, "Торговля маркиров. товарами (1.2)"},
            {5, "Ломбардная деятельность (1.2)"}, {6, "Страховая деятельность (1.2)"},
            {7, "ККТ с торговым автоматом (1.2) *"}});
    auto* lblOSU = new QLabel(QStringLiteral("* Требуется ФФД 1.2 и ФН с поддержкой ОСУ"), panel);

    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(edtReasonCodeEx, 1);
    reasonRow->addWidget(btn1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Тип отчета:"), cbReportTypeInt);
    form->addRow(QStringLiteral("ИНН:"), edtINN);
    form->addRow(QStringLiteral("Тип ИНН:"), cbINNType);
    form->addRow(QStringLiteral("РНМ ККТ:"), edtKKTRegistrationNumber);
    form->addRow(QStringLiteral("Час. зона расчета:"), cbTimeZone);
    form->addRow(QStringLiteral("Номер автомата:"), edtAutomatNumber);
    form->addRow(QStringLiteral("Код причины перерегистрации:"), cbReasonCode);
    form->addRow(QStringLiteral("Коды причин изм. сведений о ККТ (ФФД 1.2):"), reasonRow);
    qobject_cast<QLabel*>(form->labelForField(reasonRow))->setBuddy(edtReasonCodeEx);
    form->addRow(QStringLiteral("Номер фискализации:"), edtRegistrationNumber);
    form->addRow(QStringLiteral("Номер тега:"), edtTagNumber);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(form);
    panelLayout->addWidget(BoxGroup(panel, QStringLiteral("Код налогообложения:"), edtTaxType, FTaxBoxes));
    panelLayout->addWidget(BoxGroup(panel, QStringLiteral("Режим работы:"), edtWorkMode, FWorkModeBoxes));
    panelLayout->addWidget(BoxGroup(panel, QStringLiteral("Расш. режим работы:"), edtWorkModeEx, FWorkModeExBoxes));
    panelLayout->addWidget(lblOSU);

    const TButtonDef<TfmFNFiscalization> buttons[] = {
        {"btnFNBeginFiscalization", "Начать отчет о регистрации ККТ",
            &TfmFNFiscalization::btnFNBeginFiscalizationClick},
        {"btnFNFiscalization", "Сформировать отчет о регистрации ККТ", &TfmFNFiscalization::btnFNFiscalizationClick},
        {"btnFNBuildReregistrationReport", "Сформ. отчет о перерегистрации ККТ",
            &TfmFNFiscalization::btnFNBuildReregistrationReportClick},
        {"btnFNGetFiscalizationResult", "Запрос итогов фискализации",
            &TfmFNFiscalization::btnFNGetFiscalizationResultClick},
        {"btnFNGetFiscalizationResultByNumber", "Запрос итогов фискализ. по номеру",
            &TfmFNFiscalization::btnFNGetFiscalizationResultByNumberClick},
        {"btnReadRegistrationDoc", "Запрос документа о регистрации", &TfmFNFiscalization::btnReadRegistrationDocClick},
        {"btnReadRegistrationTag", "Запрос тега документа о регистрации",
            &TfmFNFiscalization::btnReadRegistrationTagClick},
    };
    auto* buttonGrid = new QGridLayout;
    int index = 0;
    for (QPushButton* button : NewButtons(this, buttons)) {
        buttonGrid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    ConnectButton(btn1, &TfmFNFiscalization::btn1Click);

    Memo = NewReportMemo(this);
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Фискализация ФН"));
    FReport = std::make_unique<TReportWriter>(Memo, FNReportWidths);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    // Spare height is shared 3 to 2 between the inputs and the memo. The button grid keeps its
    // natural height.
    layout->addWidget(scroll, 3);
    layout->addLayout(buttonGrid);
    layout->addWidget(Memo, 2);

    // Every box rewrites its own mask edit when toggled. Work mode boxes also rerun UpdateForm
    // through WorkModeClick, and the automat field depends on that.
    for (QCheckBox* box : FTaxBoxes)
        connect(box, &QCheckBox::toggled, this, &TfmFNFiscalization::TaxSystemClick);
    for (QCheckBox* box : FWorkModeBoxes + FWorkModeExBoxes)
        connect(box, &QCheckBox::toggled, this, &TfmFNFiscalization::WorkModeClick);
    connect(cbINNType, &QComboBox::currentIndexChanged, this, &TfmFNFiscalization::UpdateForm);
    connect(cbTimeZone, &QComboBox::activated, this, &TfmFNFiscalization::cbTimeZoneChange);
    SetComboDropDownWidth(cbReportTypeInt);
    SetComboDropDownWidth(cbTimeZone);
    UpdateForm();
}

// Each showing clears the zone choice, so a zone is written only when it was picked since the page
// was last shown.
void TfmFNFiscalization::FormShow()
{
    cbTimeZone->setCurrentIndex(-1);
    UpdateForm();
}

void TfmFNFiscalization::TaxSystemClick() { edtTaxType->setText(QString::number(CheckBoxMask(FTaxBoxes))); }

// Both work mode masks are recomputed whichever box was toggled.
void TfmFNFiscalization::WorkModeClick()
{
    edtWorkMode->setText(QString::number(CheckBoxMask(FWorkModeBoxes)));
    edtWorkModeEx->setText(QString::number(CheckBoxMask(FWorkModeExBoxes)));
    UpdateForm();
}

// The chosen time zone stays: only showing the page clears it, so that a box ticked after
// choosing a zone does not drop it unseen.
void TfmFNFiscalization::UpdateForm()
{
    // The boxes are made in bit order, so index 2 is the box for bit 2 (automatic mode).
    const bool automat = FWorkModeBoxes[2]->isChecked();
    edtAutomatNumber->setEnabled(automat);
    edtAutomatNumber->setBackgroundRole(automat ? QPalette::Base : QPalette::Button);
    // Index 1 is the 10-digit legal entity type. Any other index, including none, allows 12.
    FINNValidator->SetMaxLength(cbINNType->currentIndex() == 1 ? 10 : 12);
}

void TfmFNFiscalization::cbTimeZoneChange() { cbTimeZone->setToolTip(TimeZoneHint(cbTimeZone->currentIndex())); }

void TfmFNFiscalization::Report(const std::function<void()>& body)
{
    FReport->Clear();
    body();
}

// Nothing is asked when no OSU box is ticked (work mode bits 6 or 7, extended bit 7). Otherwise
// the support status is queried. A result of 55 or 51 gives the firmware text, an
// FNOSUSupportStatus of 255 gives the storage text, and anything else goes on. The three OSU modes
// are listed whichever are ticked, and only Cancel stops.
bool TfmFNFiscalization::CheckAndQueryforOSU()
{
    if (!(CheckBoxMask(FWorkModeBoxes) & OSUWorkModeBits) && !(CheckBoxMask(FWorkModeExBoxes) & OSUWorkModeExBits))
        return true;
    const int code = Driver().FNGetOSUSupportStatus();
    QStringList lines;
    if (code == 55 || code == 51)
        lines = {GetRes("Текущая прошивка ККТ "), GetRes("не поддерживает следующие параметры: ")};
    else if (Driver().FNOSUSupportStatus == 255)
        lines = {GetRes("ФН не поддерживает ОСУ."), GetRes("Следующие параметры не поддерживаются:")};
    else
        return true;
    lines << GetRes(" ККТ в обществ. питании,") << GetRes(" Опт. торговля с организациями и ИП,")
          << GetRes(" ККТ с торговым автоматом.") << GetRes("Продолжить в любом случае?");
    return platform::MessageBox(this, lines.join(QStringLiteral("\r\n")), GetRes("Внимание"), QMessageBox::Warning,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Cancel;
}

// Throws EInputError for a length other than 10 (legal entity) or 12 (otherwise). Callers run it
// before Report, so the previous report stays in the memo.
void TfmFNFiscalization::CheckINNLength()
{
    const bool legalEntity = cbINNType->currentIndex() == 1;
    const int length = legalEntity ? 10 : 12;
    if (edtINN->text().size() != length)
        throw EInputError(
            legalEntity ? GetRes("Длина ИНН должна быть 10 символов") : GetRes("Длина ИНН должна быть 12 символов"));
}

void TfmFNFiscalization::btnFNBeginFiscalizationClick()
{
    if (!CheckAndQueryforOSU())
        return;
    Report([this] {
        Driver().ReportTypeInt = cbReportTypeInt->currentIndex();
        Check(Driver().FNBeginRegistrationReport());
    });
}

// Both build buttons call this inside Report; re-registration also sends the chosen reason code.
void TfmFNFiscalization::BuildReport(bool reregistration)
{
    if (reregistration)
        Driver().RegistrationReasonCode = ChosenReasonCode(cbReasonCode);
    Driver().INN = edtINN->text();
    Driver().KKTRegistrationNumber = edtKKTRegistrationNumber->text().trimmed();
    Driver().TaxType = StrToInt(edtTaxType->text());
    Driver().WorkMode = StrToInt(edtWorkMode->text());
    // For automatic mode, model parameter 75 gives the table whose row 1, field 1 takes the
    // automat number. Each step goes through Check.
    if (FWorkModeBoxes[2]->isChecked()) {
        Driver().ModelParamNumber = 75;
        Check(Driver().ReadModelParamValue());
        Driver().TableNumber = QVariant(Driver().ModelParamValue).toInt();
        Driver().RowNumber = 1;
        Driver().FieldNumber = 1;
        Driver().ValueOfFieldString = edtAutomatNumber->text();
        Check(Driver().WriteTable());
    }
    // Outside model type 2, the low 8 bits of the extended mask go to field 21 of table 18 when
    // re-registering, and of the storage table otherwise.
    if (!Driver().IsModelType2()) {
        const int table = reregistration ? 18 : Driver().FSTableNumber();
        Driver().WriteTableInt(table, 1, 21, CheckBoxMask(FWorkModeExBoxes) & 0xFF);
        // Field 22 is written only when table 17, row 1, field 17 reads above 2. The text is cut
        // to its low 32 bits, so 4294967297 is sent as 1.
        if (Driver().ReadTableInt(17, 1, 17) > 2)
            Driver().WriteTableInt(table, 1, 22, static_cast<qint32>(StrToInt64(edtReasonCodeEx->text()) & 0xFFFFFFFF));
    }
    // The build runs with a timeout of at least 10000. TRestore's destructor puts the old value
    // back on any exit, including an exception from Check. So 3000 becomes 10000 and then 3000
    // again, while 15000 stays as it is.
    const int timeout = Driver().Timeout;
    struct TRestore {
        int timeout;
        ~TRestore() { Driver().Timeout = timeout; }
    } restore{timeout};
    if (timeout < 10000)
        Driver().Timeout = 10000;
    Check(reregistration ? Driver().FNBuildReregistrationReport() : Driver().FNBuildRegistrationReport());
    FReport->AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
    FReport->AddLine(GetRes("Фискальный признак"), UIntToStr(Driver().FiscalSign));
}

// The order is OSU query, INN length, then the zone write to table 17, row 1, field 66. All of
// these happen before the memo is cleared.
void TfmFNFiscalization::btnFNFiscalizationClick()
{
    if (!CheckAndQueryforOSU())
        return;
    CheckINNLength();
    if (cbTimeZone->currentIndex() >= 0)
        Driver().WriteTableInt(17, 1, 66, TimeZoneValue(cbTimeZone->currentIndex()));
    Report([this] {
        FReport->AddMemoLine(GetRes("Сформировать отчет о регистрации ККТ"));
        FReport->AddSeparator();
        BuildReport(false);
    });
}

void TfmFNFiscalization::btnFNBuildReregistrationReportClick()
{
    if (!CheckAndQueryforOSU())
        return;
    CheckINNLength();
    Report([this] {
        FReport->AddMemoLine(GetRes("Сформировать отчет о перерегистрации"));
        FReport->AddSeparator();
        BuildReport(true);
    });
}

// Setting a box fires its toggled handler, which rebuilds the mask edit from the boxes alone. The
// edits are therefore set last, to the full values, so bits without a box survive: a tax type of 8
// (bit 3) ticks no tax box yet shows 8.
void TfmFNFiscalization::AddWorkModes(int workMode, int workModeEx)
{
    AddTaxSystems(*FReport, Driver().TaxType);
    for (QCheckBox* box : FTaxBoxes)
        box->setChecked((Driver().TaxType >> box->property("Bit").toInt()) & 1);
    edtTaxType->setText(QString::number(Driver().TaxType));
    AddBits(*FReport, GetRes("Режим работы"), workMode,
        {"Шифрование", "Автономный режим", "Автоматический режим", "Применение в сфере услуг", "Режим БСО",
            "Применение в Интернет", "ККТ в общественном питании", "Оптовая торговля с организациями и ИП"});
    AddBits(*FReport, GetRes("Расширенные признаки работы ККТ"), workModeEx,
        {"Продажа подакцизного товара", "Признак проведения азартных игр", "Признак проведения лотереи",
            "Признак установки принтера в автомате", "Признак торговли маркиров. товарами (1.2)",
            "Признак ломбардной деятельности (1.2)", "Признак страховой деятельности (1.2)",
            "ККТ с торговым автоматом (1.2)"});
    for (QCheckBox* box : FWorkModeBoxes)
        box->setChecked((workMode >> box->property("Bit").toInt()) & 1);
    for (QCheckBox* box : FWorkModeExBoxes)
        box->setChecked((workModeEx >> box->property("Bit").toInt()) & 1);
    edtWorkMode->setText(QString::number(workMode));
    edtWorkModeEx->setText(QString::number(workModeEx));
}

// The table fallback applies only to a plain query on a model other than type 2. There, an empty
// INN OFD is read from field 12 and a zero extended mode from field 21 (default 0) of the table
// the caller read before the query. A query by number reports the driver's values as they are.
void TfmFNFiscalization::AddResults(bool byNumber, int fsTable)
{
    const bool modelType2 = Driver().IsModelType2();
    QString innOFD = Driver().INNOFD;
    int workModeEx = Driver().WorkModeEx;
    if (!byNumber && !modelType2) {
        if (innOFD.isEmpty())
            innOFD = DecodedTableStr(fsTable, 1, 12);
        if (workModeEx == 0)
            workModeEx = Driver().ReadTableDef(fsTable, 1, 21, 0);
    }
    FReport->AddMemoLine(
        byNumber ? GetRes("Запрос итогов фискализации ФН по номеру") : GetRes("Запрос итогов фискализации ФН"));
    FReport->AddSeparator();
    const QString inn = Driver().INN;
    FReport->AddLine(GetRes("ИНН"), inn);
    // Only a query by number trims the INN for the edit; the report shows it unchanged.
    edtINN->setText(byNumber ? inn.trimmed() : inn);
    FReport->AddLine(GetRes("ИНН ОФД"), innOFD);
    const QString rnm = Driver().KKTRegistrationNumber;
    FReport->AddLine(GetRes("Рег. номер ККТ"), rnm);
    edtKKTRegistrationNumber->setText(rnm.trimmed());
    AddWorkModes(Driver().WorkMode, workModeEx);
    FReport->AddLine(GetRes("Дата"), QLocale().toString(QDateTime(Driver().Date).date(), QLocale::ShortFormat));
    FReport->AddLine(GetRes("Время"), QLocale().toString(QDateTime(Driver().Time).time(), QStringLiteral("hh:mm:ss")));
    const int reason = Driver().RegistrationReasonCode;
    FReport->AddLine(
        GetRes("Код причины перерегистрации"), QStringLiteral("%1, %2").arg(reason).arg(ReasonCodeToStr(reason)));
    // The value goes through qint32 to quint32 and keeps its 32 bits, so -1 is shown as
    // 4294967295.
    AddRegistrationReasonCodeEx(*FReport, static_cast<quint32>(qint32(Driver().RegistrationReasonCodeEx)));
    FReport->AddLine(GetRes("Номер ФД"), UIntToStr(Driver().DocumentNumber));
    FReport->AddLine(GetRes("Фискальный признак"), UIntToStr(Driver().FiscalSign));
}

void TfmFNFiscalization::btnFNGetFiscalizationResultClick()
{
    Report([this] {
        const int fsTable = Driver().FSTableNumber();
        Check(Driver().FNGetFiscalizationResult());
        AddResults(false, fsTable);
    });
}

void TfmFNFiscalization::btnFNGetFiscalizationResultByNumberClick()
{
    Report([this] {
        Driver().RegistrationNumber = StrToInt(edtRegistrationNumber->text());
        Check(Driver().FNGetFiscalizationResultByNumber());
        AddResults(true, 0);
    });
}

// Document type 1 of the given registration number is requested, with tag numbers shown. Text is
// added only on a 0 result; a failure leaves the memo empty.
void TfmFNFiscalization::btnReadRegistrationDocClick()
{
    Report([this] {
        Driver().RequestDocumentType = 1;
        Driver().ShowTagNumber = true;
        Driver().RegistrationNumber = StrToInt(edtRegistrationNumber->text());
        if (Driver().FNGetDocumentAsString() == 0)
            FReport->AddRawLine(Driver().StringForPrinting);
    });
}

// The TLV comes back as a string; its characters are taken as Latin-1 bytes and written as hex.
void TfmFNFiscalization::btnReadRegistrationTagClick()
{
    Report([this] {
        Driver().TagNumber = StrToInt(edtTagNumber->text());
        Driver().RegistrationNumber = StrToInt(edtRegistrationNumber->text());
        if (Driver().FNRequestRegistrationTLV() == 0)
            FReport->AddRawLine(StrToHex(QString(Driver().TLVData).toLatin1()));
    });
}

// Nothing happens without fmReasonCodes. The dialog starts from the edit's value cut to 32 bits
// and writes back only on Accepted, so Cancel leaves the typed text.
void TfmFNFiscalization::btn1Click()
{
    if (!fmReasonCodes)
        return;
    fmReasonCodes->SetCode(static_cast<quint32>(StrToInt64(edtReasonCodeEx->text()) & 0xFFFFFFFF));
    if (fmReasonCodes->exec() == QDialog::Accepted)
        edtReasonCodeEx->setText(QString::number(fmReasonCodes->GetCode()));
}

} // namespace bench
