/*
 * Reads, sends and prints fiscal storage documents through the driver, and lists a chosen range of
 * them. Each button sets driver properties, calls one driver method and reads its results back,
 * with the memo holding either hex TLV data or a document's text. The list is filled in two steps:
 * ThreadReadingDocumentsProc runs on FWorker and collects records into FDocuments, then
 * FinishReadingDocumentsProc turns them into rows on the GUI thread. UpdateReadingState switches
 * the list's button and label between reading and idle, and selecting a row reads that document
 * into the memo.
 */
#include "bench/pages/fiscal/fmuFNData.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/FNReport.h"
#include "bench/pages/fiscal/fmuSelectFNDocumentRange.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FixedFont.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bench {

namespace {
// Every driver call in this file goes through this view, which has the result, status, receipt,
// printing, report and FN members.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers, driver::TReportsMembers, driver::TFNMembers>();
}
} // namespace
using driver::TDriverOperation;

namespace {

// Only these types get a sum and an operation suffix; FNDocumentTypeToStr names them receipt, BSO
// and their corrections.
bool HasSum(int type) { return type == 3 || type == 4 || type == 31 || type == 41; }

} // namespace

// Builds the type column's text. For example, DocType 31 with CheckType 2 gives "чек корр. возвр.
// прихода", and DocType 5 with session 12 gives "закр. смены №12". A CheckType outside 1..4 adds
// no suffix.
QString FNDocumentTypeToStr(const TDocumentRec& document)
{
    QString text;
    switch (document.DocType) {
    case 1:
        text = GetRes("регистрация ФН");
        break;
    case 2:
        text = GetRes("откр. смены");
        break;
    case 3:
        text = GetRes("чек");
        break;
    case 4:
        text = GetRes("БСО");
        break;
    case 5:
        text = GetRes("закр. смены");
        break;
    case 6:
        text = GetRes("закр. фн");
        break;
    case 7:
        text = GetRes("подтв. оператора");
        break;
    case 11:
        text = GetRes("изм. парам. регистрации");
        break;
    case 21:
        text = GetRes("отч. о тек. сост. расч.");
        break;
    case 31:
        text = GetRes("чек корр.");
        break;
    case 41:
        text = GetRes("БСО корр.");
        break;
    default:
        text = GetRes("неизв.");
        break;
    }
    if (HasSum(document.DocType)) {
        switch (document.CheckType) {
        case 1:
            text += GetRes(" прихода");
            break;
        case 2:
            text += GetRes(" возвр. прихода");
            break;
        case 3:
            text += GetRes(" расхода");
            break;
        case 4:
            text += GetRes(" возвр. расхода");
            break;
        default:
            break;
        }
    }
    if (document.DocType == 2 || document.DocType == 5)
        text += QStringLiteral(" №") + QString::number(document.SessionNumber);
    return text;
}

// The five texts match the five header columns set in the constructor; a type without a sum shows
// "-".
QStringList DocumentRowTexts(const TDocumentRec& document)
{
    return {QString::number(document.DocNumber), document.DocDate.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
        FNDocumentTypeToStr(document), HasSum(document.DocType) ? CurrToStr2(document.DocSum) : QStringLiteral("-"),
        document.DocFS};
}

TfmFNData::TfmFNData(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNData"));

    edtDocumentNumber = NewNumberEdit(this, "edtDocumentNumber", QStringLiteral("0"));
    chbShowTag = NewCheckBox(this, "chbShowTag", QStringLiteral("Показ. номера тегов"), true);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(platform::FixedPitchFont(QStringLiteral("Courier New")));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* lblMemo = new QLabel(QStringLiteral("Данные TLV (HEX):"), this);
    lblMemo->setBuddy(Memo);
    lblDocs = new QLabel(this);
    lblDocs->setObjectName(QStringLiteral("lblDocs"));
    lvDocuments = new QTreeWidget(this);
    lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
    // Its label changes while the list is read: the list keeps the label's first text.
    lvDocuments->setAccessibleName(QStringLiteral("Документы ФН:"));
    lvDocuments->setRootIsDecorated(false);
    lvDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDocuments->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Тип"),
        QStringLiteral("Сумма"), QStringLiteral("ФП")});
    // Only the first four columns get a width; the fiscal sign column keeps its default.
    const int widths[] = {45, 115, 130, 70};
    for (int column = 0; column < 4; ++column)
        lvDocuments->setColumnWidth(column, ScaleToFont(lvDocuments, widths[column]));

    const TButtonDef<TfmFNData> buttons[] = {
        {"btnFNSendTLV", "Передать данные TLV", &TfmFNData::btnFNSendTLVClick},
        {"btnFNSendTLVOperation", "ПередатьTLV прив. к операции", &TfmFNData::btnFNSendTLVOperationClick},
        {"btnFNRequestFiscalDocumentTLV", "Запросить фиск. документ в TLV ",
            &TfmFNData::btnFNRequestFiscalDocumentTLVClick},
        {"btnReadFiscalDocumentTLV", "Прочитать весь фиск. док. в TLV", &TfmFNData::btnReadFiscalDocumentTLVClick},
        {"btnReadTLVDoc", "Прочитать фиск. документ", &TfmFNData::btnReadTLVDocClick},
        {"btnReadLastDocument", "Прочитать последний документ", &TfmFNData::btnReadLastDocumentClick},
        {"btnPrintText", "Прочитать и распечатать ФД", &TfmFNData::btnPrintTextClick},
        {"btnReadAndPrintLastDocument", "Распечатать последний документ", &TfmFNData::btnReadAndPrintLastDocumentClick},
        {"btnSave", "Сохранить в файл...", &TfmFNData::btnSaveClick},
    };
    auto* buttonGrid = new QGridLayout;
    int index = 0;
    // Two buttons per row: indexes 0 and 1 go on row 0, and the ninth button, index 8, sits alone
    // on row 4.
    for (QPushButton* button : NewButtons(this, buttons)) {
        buttonGrid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    btnUpdateDocuments = new QPushButton(QStringLiteral("Обновить список"), this);
    btnUpdateDocuments->setObjectName(QStringLiteral("btnUpdateDocuments"));
    // The list is made first and shown last, below its button.
    setTabOrder(btnUpdateDocuments, lvDocuments);
    // Not an operation of its own: it starts the worker, and while the list is read it stops it.
    FWorker = std::make_unique<TPageWorker>(this, nullptr, QList<QWidget*>{});
    ConnectGuarded(btnUpdateDocuments, &TfmFNData::btnUpdateDocumentsClick);
    connect(lvDocuments, &QTreeWidget::itemSelectionChanged, this, &TfmFNData::lvDocumentsSelectItem);

    auto* top = new QHBoxLayout;
    auto* number = new QFormLayout;
    number->addRow(QStringLiteral("№Док."), edtDocumentNumber);
    top->addLayout(number);
    top->addWidget(chbShowTag);
    top->addStretch();
    auto* listHeader = new QHBoxLayout;
    lblDocs->setBuddy(lvDocuments);
    listHeader->addWidget(lblDocs, 1);
    listHeader->addWidget(btnUpdateDocuments);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblMemo);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttonGrid);
    layout->addLayout(listHeader);
    layout->addWidget(lvDocuments, 1);
    // Both grow with the page; at the default size they leave the buttons their height.
    Memo->setMinimumHeight(40);
    lvDocuments->setMinimumHeight(60);
    // Needs FWorker to exist. With no reading running, this sets the idle button and label texts.
    UpdateReadingState();
}

// If any hex pair is bad, EInputError quotes it and nothing is passed to the driver. Storing the
// bytes as Latin-1 keeps each byte as one character from 0 to 255.
void TfmFNData::SetTLVData()
{
    QByteArray data;
    QString badPair;
    if (!TryHexToStr(Memo->toPlainText(), data, badPair))
        throw EInputError(
            GetRes("Неверная пара шестнадцатеричных цифр: ") + QLatin1Char('"') + badPair + QLatin1Char('"'));
    Driver().TLVData = QString::fromLatin1(data);
}

void TfmFNData::btnFNSendTLVClick()
{
    SetTLVData();
    Check(Driver().FNSendTLV());
}

void TfmFNData::btnFNSendTLVOperationClick()
{
    SetTLVData();
    Check(Driver().FNSendTLVOperation());
}

void TfmFNData::btnFNRequestFiscalDocumentTLVClick()
{
    Memo->clear();
    Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
    Check(Driver().FNRequestFiscalDocumentTLV());
    // The request leaves the document's type and length in driver properties, and these are shown
    // instead of data.
    Memo->setPlainText(QStringLiteral("%1: %2\n%3: %4")
                           .arg(GetRes("Тип документа"))
                           .arg(Driver().DocumentType)
                           .arg(GetRes("Длина док-та"))
                           .arg(Driver().DataLength));
}

void TfmFNData::btnReadFiscalDocumentTLVClick()
{
    Memo->clear();
    Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
    QString text;
    // The destructor writes the collected hex to the memo however the loop ends, even when Check
    // throws, so blocks read before an error are still shown.
    struct TShow {
        QPlainTextEdit* memo;
        QString& text;
        ~TShow() { memo->setPlainText(text); }
    } show{Memo, text};
    for (;;) {
        const int code = Driver().FNReadFiscalDocumentTLV();
        // Result 8 ends the loop quietly instead of going to Check.
        if (code == 8)
            break;
        Check(code);
        // Turns the Latin-1 string back into raw bytes, the reverse of SetTLVData.
        const QByteArray block = QString(Driver().TLVData).toLatin1();
        if (block.isEmpty())
            break;
        // Each block is shown as hex followed by a space, so block boundaries stay visible.
        text += StrToHex(block) + QLatin1Char(' ');
    }
}

void TfmFNData::ReadTLVDoc()
{
    Memo->clear();
    Driver().RequestDocumentType = 0;
    Driver().ShowTagNumber = chbShowTag->isChecked();
    Driver().DocumentNumber = StrToInt(edtDocumentNumber->text());
    // A failed read leaves the memo empty: the driver still holds the text of the last document read.
    if (Driver().FNGetDocumentAsString() == 0)
        ShowDocumentText();
}

void TfmFNData::ShowDocumentText()
{
    // The driver's text uses CRLF line ends, and they become single newlines in the memo.
    Memo->setPlainText(QString(Driver().StringForPrinting).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfmFNData::btnReadTLVDocClick() { ReadTLVDoc(); }

void TfmFNData::btnReadLastDocumentClick()
{
    Check(Driver().FNGetStatus());
    // The number is read as a signed 32-bit value and shown unsigned, so a value with the top bit
    // set appears as a large positive number.
    edtDocumentNumber->setText(QString::number(quint32(qint32(Driver().DocumentNumber))));
    ReadTLVDoc();
}

// Unlike the buttons that call Check, a failed print raises no error here; the memo keeps whatever
// the caller left in it.
void TfmFNData::PrintDocument(int number)
{
    Driver().RequestDocumentType = 0;
    Driver().ShowTagNumber = chbShowTag->isChecked();
    Driver().DocumentNumber = number;
    if (Driver().FNPrintDocument() == 0)
        ShowDocumentText();
}

void TfmFNData::btnPrintTextClick()
{
    Memo->clear();
    PrintDocument(StrToInt(edtDocumentNumber->text()));
}

void TfmFNData::btnReadAndPrintLastDocumentClick()
{
    Memo->clear();
    Check(Driver().FNGetStatus());
    // Uses the number reported by the status call directly, without passing it through the edit.
    PrintDocument(Driver().DocumentNumber);
}

void TfmFNData::btnSaveClick()
{
    // The filter's parts are separated by '|'; the default file name follows the edit, e.g.
    // "Doc17.hex".
    SaveMemoAs(this, Memo,
        QStringLiteral("Hex files (*.hex)|*.hex|") + GetRes("Все файлы (*.*)") + QStringLiteral("|*.*"), QString(),
        QStringLiteral("Doc") + edtDocumentNumber->text() + QStringLiteral(".hex"));
}

// The same button starts a reading and aborts one: while the worker runs, a click only asks it to
// stop. The status read gives the last document number, which becomes the default end of the
// range. Cancelling the range dialog leaves the old list in place.
void TfmFNData::btnUpdateDocumentsClick()
{
    if (FWorker->Running()) {
        FWorker->Stop();
        return;
    }
    {
        TDriverOperation operation;
        Check(Driver().FNGetStatus());
        FLastDocumentNumber = Driver().DocumentNumber;
    }
    int first = 1;
    int last = FLastDocumentNumber;
    if (!QuerySelectFNDocumentRange(this, first, last))
        return;
    FFirstDocumentNumber = first;
    FLastDocumentNumber = last;
    // State from any previous run is cleared, so the finish step shows only this range and its own
    // error.
    lvDocuments->clear();
    FDocuments.clear();
    FReadErrorCode = 0;
    // All buttons are disabled for the reading, and then this one is enabled again so it can
    // abort.
    EnableButtons(false);
    FWorker->Start([this] { ThreadReadingDocumentsProc(); }, [this] { FinishReadingDocumentsProc(); });
    UpdateReadingState();
    btnUpdateDocuments->setEnabled(true);
}

// Runs on the worker thread. Each document is found inside its own TDriverOperation. The loop ends
// at the range's end, on a stop request, or at the first failed search, whose code and text are
// kept for the finish step. For a range of 1..5 where document 4 fails, documents 1 to 3 are kept.
void TfmFNData::ThreadReadingDocumentsProc()
{
    for (int number = FFirstDocumentNumber; number <= FLastDocumentNumber && !FWorker->Stopped(); ++number) {
        TDocumentRec document;
        {
            TDriverOperation operation;
            Driver().DocumentNumber = number;
            if (const int code = Driver().FNFindDocument()) {
                FReadErrorCode = code;
                FReadErrorText = Driver().ResultCodeDescription;
                return;
            }
            document.DocNumber = quint32(number);
            // Date and time come from separate driver properties, and only the date part of one
            // and the time part of the other are used.
            document.DocDate = QDateTime(QDateTime(Driver().Date).date(), QDateTime(Driver().Time).time());
            document.DocType = Driver().DocumentType;
            document.CheckType = Driver().OperationType;
            // Types without a sum store 0, so a value left over from an earlier document is not
            // carried along.
            document.DocSum = HasSum(document.DocType) ? qint64(Driver().Summ1) : 0;
            document.SessionNumber = Driver().SessionNumber;
            document.DocFS = Driver().FiscalSignAsString;
            document.HasOFDTicket = Driver().OFDTicketReceived;
        }
        FDocuments.append(document);
        // This code runs off the GUI thread, so the progress label is updated through a queued
        // call.
        QMetaObject::invokeMethod(
            this, [this, number] { UpdateReadingState(QString::number(number)); }, Qt::QueuedConnection);
    }
}

// Runs after the worker has finished, so UpdateReadingState restores the idle texts. Updates stay
// off while all the rows are added.
void TfmFNData::FinishReadingDocumentsProc()
{
    UpdateReadingState();
    lvDocuments->setUpdatesEnabled(false);
    for (const TDocumentRec& document : FDocuments) {
        auto* item = new QTreeWidgetItem(lvDocuments, DocumentRowTexts(document));
        // The number is kept in the item so that the selection handler does not have to parse
        // column text.
        item->setData(0, Qt::UserRole, document.DocNumber);
    }
    lvDocuments->setUpdatesEnabled(true);
    EnableButtons(true);
    // A search that failed shows why the list ends early.
    if (FReadErrorCode != 0)
        platform::ShowError(this, GetRes("Ошибка %1, %2").arg(FReadErrorCode).arg(FReadErrorText));
    // Selecting the first row fires itemSelectionChanged, which reads that document into the memo.
    if (lvDocuments->topLevelItemCount() > 0)
        lvDocuments->setCurrentItem(lvDocuments->topLevelItem(0));
}

// While reading, the label shows progress as number over last, e.g. "Чтение 3/10".
void TfmFNData::UpdateReadingState(const QString& number)
{
    if (FWorker->Running()) {
        btnUpdateDocuments->setText(GetRes("Прервать"));
        lblDocs->setText(GetRes("Чтение ") + number + QLatin1Char('/') + QString::number(FLastDocumentNumber));
    } else {
        btnUpdateDocuments->setText(GetRes("Обновить список"));
        lblDocs->setText(GetRes("Документы ФН:"));
    }
}

// The selected row's stored number goes into the edit, because ReadTLVDoc takes the document
// number from there.
void TfmFNData::lvDocumentsSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lvDocuments->selectedItems();
    if (selected.isEmpty())
        return;
    edtDocumentNumber->setText(QString::number(selected.first()->data(0, Qt::UserRole).toUInt()));
    RunOperation([this] { ReadTLVDoc(); });
}

} // namespace bench
