/*
 * Edits the OFD connection settings held in TRegParams. FormShow fills the template combo from the
 * templates folder. It then prefills each field from the parameters, falling back to the device's
 * tables where a parameter is empty or zero, and keeps that prefill in FDefRegParams. Choosing a
 * template loads its file into the fields, and the combo's first item restores the prefill; the
 * two buttons load any template file or save the fields as one. Next validates the fields, checks
 * their lengths against the device's tables and copies them into the parameters, and in OFD
 * setting mode also writes the servers to the device.
 */
#include "wizard/steps/fmuOFDParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/slip.h"

#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace wizard {

namespace {

const QString TemplateFilter = QStringLiteral("*.xml|*.xml|*.*|*.*");

// Puts the caption in the given column and its edit in the next one on the same row, and makes the
// caption the edit's buddy so its shortcut focuses the edit. The caption is handed back through
// label only when a pointer is passed.
QLineEdit* AddField(QGridLayout* grid, int row, int column, const QString& caption, const char* name, QWidget* parent,
    QLabel** label = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    auto* title = new QLabel(caption, parent);
    title->setBuddy(edit);
    grid->addWidget(title, row, column);
    grid->addWidget(edit, row, column + 1);
    if (label)
        *label = title;
    return edit;
}

// QString::toInt yields 0 for empty or non-numeric text, so "" or "8o" is stored as port 0 rather
// than raising an error.
int LenientPortOf(const QString& text) { return text.toInt(); }

// Only limits the text to at most five digits, empty text included; it does not bound the number,
// so 99999 can be typed.
QRegularExpressionValidator* NewPortValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), parent);
}

const char* const OFDServerCaption = "Сервер ОФД";
const char* const OFDPortCaption = "Порт сервера ОФД";
const char* const ServerKMCaption = "Сервер KM";
const char* const PortKMCaption = "Порт сервера KM";

// The dialog settings shared by opening and saving templates: the templates folder as the start,
// the xml filter and xml as the default extension.
platform::TFileDialogParams TemplateDialog()
{
    platform::TFileDialogParams p;
    p.InitialDir = OFDTemplatesFolder();
    p.Filter = TemplateFilter;
    p.DefaultExt = QStringLiteral("xml");
    return p;
}

} // namespace

TfmOFDParams::TfmOFDParams(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOFDParams"));
    setWindowTitle(GetRes("Настройки ОФД"));

    auto* grid = new QGridLayout;
    edtOFDServer = AddField(grid, 0, 0, GetRes("Сервер ОФД (URL):"), "edtOFDServer", this);
    edtOFDPort = AddField(grid, 1, 0, GetRes("Порт сервера ОФД:"), "edtOFDPort", this);
    // Parenting the validator to its edit ties the validator's lifetime to that edit.
    edtOFDPort->setValidator(NewPortValidator(edtOFDPort));
    edtOFDName = AddField(grid, 2, 0, GetRes("Имя ОФД:"), "edtOFDName", this);
    edtOFDUrl = AddField(grid, 3, 0, GetRes("URL ОФД:"), "edtOFDUrl", this);
    edtINNOFD = AddField(grid, 4, 0, GetRes("ИНН ОФД:"), "edtINNOFD", this);
    edtTaxOfficeURL = AddField(grid, 5, 0, GetRes("URL налог. органа:"), "edtTaxOfficeURL", this);
    // The KM captions are kept so that FormShow can enable or disable them together with their
    // edits.
    edtServerKM = AddField(grid, 6, 0, GetRes("Сервер КМ:"), "edtServerKM", this, &lblServerKM);
    edtServerKM->setMaxLength(64);
    edtPortKM = AddField(grid, 7, 0, GetRes("Порт сервера КМ:"), "edtPortKM", this, &lblPortKM);
    edtPortKM->setValidator(NewPortValidator(edtPortKM));
    edtSenderEmail = AddField(grid, 8, 0, GetRes("E-mail отправителя:"), "edtSenderEmail", this);
    edtSenderEmail->setMaxLength(64);

    cbTemplate = new QComboBox(this);
    cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
    cbTemplate->setMinimumWidth(200);
    btnOpenFile = NewButton(this, "btnOpenFile", GetRes("Открыть шаблон..."));
    btnSaveFile = NewButton(this, "btnSaveFile", GetRes("Сохранить шаблон..."));
    auto* templates = new QVBoxLayout;
    auto* templatesLabel = new QLabel(GetRes("Шаблоны:"), this);
    templatesLabel->setBuddy(cbTemplate);
    templates->addWidget(templatesLabel);
    templates->addWidget(cbTemplate);
    templates->addWidget(btnOpenFile);
    templates->addWidget(btnSaveFile);
    templates->addStretch();

    // The field grid takes all spare width (stretch 1), while the template column keeps its
    // natural width.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addLayout(grid, 1);
    layout->addSpacing(16);
    layout->addLayout(templates);

    connect(btnOpenFile, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnOpenFileClick(); }); });
    connect(btnSaveFile, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSaveFileClick(); }); });
    // This signal also fires while the list is rebuilt, which is why FormShow blocks the combo's
    // signals.
    connect(cbTemplate, &QComboBox::currentIndexChanged, this,
        [this](int index) { RunGuarded(this, [this, index] { cbTemplateChange(index); }); });
}

void TfmOFDParams::FormShow()
{
    // Blocks cbTemplate's signals until FormShow returns, so clearing and refilling the list
    // raises no cbTemplateChange call.
    const QSignalBlocker detached(cbTemplate);
    cbTemplate->clear();
    cbTemplate->addItem(GetRes("--Выбрать шаблон--"));
    // FFileList keeps the template paths in the combo's order, shifted by one for the placeholder:
    // combo item i is FFileList[i - 1].
    FFileList = ListOFDTemplates(OFDTemplatesFolder());
    for (const QString& path : FFileList)
        cbTemplate->addItem(QFileInfo(path).completeBaseName());
    cbTemplate->setCurrentIndex(0);
    // Shows the whole list without scrolling; qMax keeps the value at least 1.
    cbTemplate->setMaxVisibleItems(qMax(1, cbTemplate->count()));

    const TRegParams& p = Controller().RegParams;
    // The OFD server and port are editable only with OFD enabled, and the KM edits and labels are
    // enabled only for FFD 1.2.
    SetEditable(edtOFDServer, p.OFDEnabled);
    SetEditable(edtOFDPort, p.OFDEnabled);
    const bool markingServer = p.FFD == ffd12;
    for (QWidget* w : std::initializer_list<QWidget*>{edtServerKM, edtPortKM, lblServerKM, lblPortKM})
        w->setEnabled(markingServer);
    ReadFromKKT();
    // Taken after ReadFromKKT, so choosing the placeholder item restores exactly the prefilled
    // values.
    FDefRegParams = Fields();
}

// Each value already in the parameters wins. An empty string or a zero port falls back to the
// device's table at the table, row and field passed, and the tax-office URL falls back to
// TaxOfficeSite. The OFD server and port are filled only with OFD enabled, and the KM values only
// for FFD 1.2.
void TfmOFDParams::ReadFromKKT()
{
    TDisconnectOnExit disconnect;
    const TRegParams& p = Controller().RegParams;
    if (p.OFDEnabled) {
        edtOFDServer->setText(!p.OFDServer.isEmpty() ? p.OFDServer : ReadTableString(19, 1, 1));
        edtOFDPort->setText(QString::number(p.OFDPort != 0 ? p.OFDPort : ReadTableInteger(19, 1, 2)));
    }
    edtOFDName->setText(!p.OFDName.isEmpty() ? p.OFDName : ReadTableString(18, 1, 10));
    edtOFDUrl->setText(!p.OFDUrl.isEmpty() ? p.OFDUrl : ReadTableString(18, 1, 11));
    edtINNOFD->setText(!p.OFDINN.isEmpty() ? p.OFDINN : ReadTableString(18, 1, 12));
    edtTaxOfficeURL->setText(!p.TaxOfficeURL.isEmpty() ? p.TaxOfficeURL : TaxOfficeSite);
    if (p.FFD == ffd12) {
        if (p.ServerKM.isEmpty())
            edtServerKM->setText(ReadTableString(19, 1, 5));
        if (p.PortKM == 0)
            edtPortKM->setText(QString::number(ReadTableInteger(19, 1, 6)));
    }
    edtSenderEmail->setText(!p.SenderEmail.isEmpty() ? p.SenderEmail : ReadTableStringDef(18, 1, 15));
}

// The ports travel as text, so a saved template keeps exactly what was typed.
TOFDTemplate TfmOFDParams::Fields() const
{
    return {edtOFDServer->text(), edtOFDPort->text(), edtOFDName->text(), edtOFDUrl->text(), edtINNOFD->text(),
        edtTaxOfficeURL->text(), edtServerKM->text(), edtPortKM->text(), edtSenderEmail->text()};
}

void TfmOFDParams::SetFields(const TOFDTemplate& f)
{
    edtOFDServer->setText(f.OFDServer);
    edtOFDPort->setText(f.OFDPort);
    edtOFDName->setText(f.OFDName);
    edtOFDUrl->setText(f.OFDUrl);
    edtINNOFD->setText(f.INNOFD);
    edtTaxOfficeURL->setText(f.TaxOfficeURL);
    edtServerKM->setText(f.ServerKM);
    edtPortKM->setText(f.PortKM);
    edtSenderEmail->setText(f.SenderEmail);
}

void TfmOFDParams::LoadTemplate(const QString& path)
{
    // A template that fails to load leaves the fields as they are.
    if (const auto fields = LoadOFDTemplate(path))
        SetFields(*fields);
}

void TfmOFDParams::btnOpenFileClick()
{
    // Cancelling the dialog yields no path, and nothing changes.
    if (const auto path = platform::Dialogs::Current().OpenFile(this, TemplateDialog()))
        LoadTemplate(*path);
}

void TfmOFDParams::btnSaveFileClick()
{
    platform::TFileDialogParams p = TemplateDialog();
    // Saving asks before replacing an existing file.
    p.OverwritePrompt = true;
    if (const auto path = platform::Dialogs::Current().SaveFile(this, p))
        SaveOFDTemplate(*path, Fields());
}

// Index 0 is the placeholder and restores the prefill; any index i of 1 or more loads FFileList[i
// - 1], so item 2 loads FFileList.at(1). With only the placeholder in the list (count 1), or with
// no selection (-1), nothing changes.
void TfmOFDParams::cbTemplateChange(int index)
{
    if (cbTemplate->count() <= 1 || index < 0)
        return;
    if (index == 0)
        SetFields(FDefRegParams);
    else
        LoadTemplate(FFileList.at(index - 1));
}

// All checks run before anything is stored. SaveToKKT only copies the fields into RegParams, and
// the device is written only in OFD setting mode.
void TfmOFDParams::Next()
{
    TRegParams& p = Controller().RegParams;
    if (p.OFDEnabled) {
        RequireValue(edtOFDServer->text(), GetRes(OFDServerCaption));
        RequireValue(edtOFDPort->text(), GetRes(OFDPortCaption));
        PortField(edtOFDPort->text(), GetRes(OFDPortCaption));
    }
    RequireValue(edtOFDName->text(), GetRes("Имя ОФД"));
    RequireValue(edtOFDUrl->text(), GetRes("URL ОФД"));
    RequireValue(edtINNOFD->text(), GetRes("ИНН ОФД"));
    RequireValue(edtTaxOfficeURL->text(), GetRes("URL налог. органа"));
    // A tax-office URL other than TaxOfficeSite needs the user's consent; declining refuses with a
    // request to correct it.
    if (edtTaxOfficeURL->text() != TaxOfficeSite
        && !AskWarning(this, GetRes("URL налогового органа отличается от \r\n\"%1\"\r\nПродолжить?").arg(TaxOfficeSite),
            GetRes("Внимание!"), true))
        Refuse(GetRes("Исправьте URL налогового органа"));
    if (p.FFD == ffd12) {
        RequireValue(edtServerKM->text(), GetRes(ServerKMCaption));
        RequireValue(edtPortKM->text(), GetRes(PortKMCaption));
        PortField(edtPortKM->text(), GetRes(PortKMCaption));
    }
    CheckSenderEmail(edtSenderEmail->text());
    if (!IsValidINN(edtINNOFD->text().trimmed()))
        Refuse(GetRes("ИНН ОФД не валидный!"));
    // Comes after the value checks and before SaveToKKT, so nothing reaches the parameters unless
    // every field fits its table field.
    CheckLengths();
    SaveToKKT();
    // The link set-up needs no registration: the device takes the server it sends to at once.
    // The user hears that the device holds them now, as after the network settings.
    if (Controller().IsOFDSettingMode) {
        {
            // The inner block closes the guard's scope before the message is shown.
            TDisconnectOnExit disconnect;
            WriteOFDServers(Controller().RegParams);
        }
        platform::ShowMessage(GetRes("Настройки сервера ОФД успешно записаны в ККТ"));
    }
    GoOn(this);
}

// Checks each text against the table field that ReadFromKKT fills it from, and only the fields in
// use: the server only with OFD enabled and the KM server only for FFD 1.2. The ports are numbers
// and are not checked here.
void TfmOFDParams::CheckLengths() const
{
    const TRegParams& p = Controller().RegParams;
    TDisconnectOnExit disconnect;
    if (p.OFDEnabled)
        CheckTextField(edtOFDServer->text(), 19, 1, 1, GetRes(OFDServerCaption));
    CheckTextField(edtOFDName->text(), 18, 1, 10, GetRes("Имя ОФД"));
    CheckTextField(edtOFDUrl->text(), 18, 1, 11, GetRes("URL ОФД"));
    CheckTextField(edtINNOFD->text(), 18, 1, 12, GetRes("ИНН ОФД"));
    CheckTextField(edtTaxOfficeURL->text(), 18, 1, 13, GetRes("URL налог. органа"));
    if (p.FFD == ffd12)
        CheckTextField(edtServerKM->text(), 19, 1, 5, GetRes(ServerKMCaption));
    CheckTextField(edtSenderEmail->text(), 18, 1, 15, GetRes("E-mail отправителя"));
}

void TfmOFDParams::SaveToKKT()
{
    TRegParams& p = Controller().RegParams;
    p.OFDServer = edtOFDServer->text();
    // With OFD enabled the port goes through PortField, as in Next; otherwise LenientPortOf stores
    // 0 for empty or non-numeric text.
    p.OFDPort
        = p.OFDEnabled ? PortField(edtOFDPort->text(), GetRes(OFDPortCaption)) : LenientPortOf(edtOFDPort->text());
    p.OFDName = edtOFDName->text();
    p.OFDUrl = edtOFDUrl->text();
    p.OFDINN = edtINNOFD->text();
    p.TaxOfficeURL = edtTaxOfficeURL->text();
    // The KM values are stored whatever the FFD, and an empty KM port becomes 0.
    p.ServerKM = edtServerKM->text();
    p.PortKM = LenientPortOf(edtPortKM->text());
    p.SenderEmail = edtSenderEmail->text();
}

} // namespace wizard
