/*
 * Opens a TCP or UDP listener on the port typed in and turns each packet from its Packet signal
 * into text lines in the memo. The bytes are decoded as CP1251, after a CP866-to-CP1251 conversion
 * when that box is checked, and are then split by PacketLines. The line counter grows for every
 * packet, whether or not it is shown. The memo is capped twice: Qt drops whole blocks past
 * MaxMemoLines, and AppendToMemo drops lines from the top past MaxMemoChars. Refused connections
 * are counted from the listener's PeerRefused signal, and Save writes the memo as CP1251 with CR
 * LF breaks.
 */
#include "bench/pages/device/fmuVarnox.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/VarnoxListener.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/forms/Guarded.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <stdexcept>

namespace bench {

TfmVarnox::TfmVarnox(QWidget* owner) : TPage(owner), FListener(new TVarnoxListener(this))
{
    setObjectName(QStringLiteral("fmVarnox"));
    setWindowTitle(QStringLiteral("Varnox"));

    rbTCP = new QRadioButton(QStringLiteral("TCP"), this);
    rbTCP->setObjectName(QStringLiteral("rbTCP"));
    rbTCP->setChecked(true);
    rbUDP = new QRadioButton(QStringLiteral("UDP"), this);
    rbUDP->setObjectName(QStringLiteral("rbUDP"));
    edtPort = new QLineEdit(QStringLiteral("4000"), this);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    edtPort->setMaxLength(100);
    btnOpenPort = NewButton(this, "btnOpenPort", QStringLiteral("Открыть порт"));
    btnClosePort = NewButton(this, "btnClosePort", QStringLiteral("Закрыть порт"));
    btnClosePort->setEnabled(false);
    chbShowData = NewCheckBox(this, "chbShowData", QStringLiteral("Отображать данные"), true);
    chbCP866 = NewCheckBox(this, "chbCP866", QStringLiteral("Кодировка CP866"), true);
    lblLineCount = new QLabel(QStringLiteral("0"), this);
    lblLineCount->setObjectName(QStringLiteral("lblLineCount"));
    lblRefusedCount = new QLabel(QStringLiteral("0"), this);
    lblRefusedCount->setObjectName(QStringLiteral("lblRefusedCount"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(windowTitle());
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // QPlainTextEdit removes the oldest blocks itself once this count is passed; the character cap
    // has no such setting, so AppendToMemo keeps it.
    Memo->setMaximumBlockCount(MaxMemoLines);
    auto* lblMemoLimit = new QLabel(GetRes("Хранятся последние %1 строк").arg(MaxMemoLines), this);
    lblMemoLimit->setObjectName(QStringLiteral("lblMemoLimit"));
    btnClear = NewButton(this, "btnClear", QStringLiteral("Очистить"));
    btnSaveData = NewButton(this, "btnSaveData", QStringLiteral("Сохранить"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Протокол:"), this), 0, 0);
    top->addWidget(rbTCP, 0, 1);
    top->addWidget(rbUDP, 0, 2);
    top->addWidget(btnOpenPort, 0, 4);
    top->addWidget(NewBuddyLabel(this, QStringLiteral("Порт:"), edtPort), 1, 0);
    top->addWidget(edtPort, 1, 1, 1, 2);
    top->addWidget(btnClosePort, 1, 4);
    top->addWidget(chbShowData, 2, 0, 1, 3);
    top->addWidget(chbCP866, 3, 0, 1, 3);
    top->setColumnStretch(3, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Количество пакетов: "), this));
    count->addWidget(lblLineCount);
    count->addSpacing(20);
    count->addWidget(new QLabel(QStringLiteral("Отклонено подключений: "), this));
    count->addWidget(lblRefusedCount);
    count->addStretch();
    count->addWidget(lblMemoLimit);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClear);
    bottom->addWidget(btnSaveData);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(count);
    layout->addWidget(Memo, 1);
    layout->addLayout(bottom);

    ConnectGuarded(btnOpenPort, &TfmVarnox::btnOpenPortClick);
    connect(btnClosePort, &QPushButton::clicked, this, &TfmVarnox::btnClosePortClick);
    connect(btnClear, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);
    ConnectGuarded(btnSaveData, &TfmVarnox::btnSaveDataClick);
    connect(FListener, &TVarnoxListener::Packet, this, &TfmVarnox::ServerData);
    connect(FListener, &TVarnoxListener::PeerRefused, this, &TfmVarnox::PeerRefused);
}

void TfmVarnox::btnOpenPortClick()
{
    // Both counters restart with each opening; the buttons switch over only after Open has
    // returned.
    FLineCount = 0;
    FRefusedCount = 0;
    lblRefusedCount->setText(QStringLiteral("0"));
    FListener->Open(rbTCP->isChecked(), edtPort->text());
    // Port 0 lets the system choose: the field shows the port listened on.
    edtPort->setText(QString::number(FListener->Port()));
    btnOpenPort->setEnabled(false);
    btnClosePort->setEnabled(true);
    btnClosePort->setFocus();
}

void TfmVarnox::btnClosePortClick()
{
    FListener->Close();
    btnClosePort->setEnabled(false);
    btnOpenPort->setEnabled(true);
    btnOpenPort->setFocus();
}

QString TfmVarnox::GetLineData(const QByteArray& data) const
{
    // Both paths end in the CP1251 decoder: with the box checked, the CP866 bytes are first
    // converted to CP1251.
    return DecodeCP1251(chbCP866->isChecked() ? Str866To1251(data) : data);
}

void TfmVarnox::ServerData(const QByteArray& data)
{
    const QStringList lines = PacketLines(GetLineData(data));
    if (chbShowData->isChecked() && !lines.isEmpty())
        AppendToMemo(lines);
    // This counts lines, not packets, and it counts them even when display is off, so the label
    // goes on growing while the memo shows nothing new.
    FLineCount += static_cast<int>(lines.size());
    lblLineCount->setText(QString::number(FLineCount));
}

// One append for the whole packet, then whole lines dropped from the top until the memo holds
// no more than its characters.
void TfmVarnox::AppendToMemo(const QStringList& lines)
{
    Memo->appendPlainText(CutLines(lines, MaxLineChars).join(QLatin1Char('\n')));
    QTextDocument* document = Memo->document();
    // characterCount includes the final paragraph separator. Example: with 1000030 characters the
    // excess is 30; if the first block is 20 long and the second 25, the loop stops with end at
    // 45, so both lines go, not just the first 30 characters.
    const int excess = document->characterCount() - MaxMemoChars;
    if (excess <= 0)
        return;
    QTextBlock block = document->begin();
    int end = 0;
    while (block.isValid() && end < excess) {
        // A block's length counts its separator, so end lands on the start of the following line.
        end = block.position() + block.length();
        block = block.next();
    }
    QTextCursor cursor(document);
    // The cursor's anchor stays at 0, so this selects from the top to end; positions run only up
    // to characterCount() - 1, which bounds end when every block would go.
    cursor.setPosition(std::min(end, document->characterCount() - 1), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TfmVarnox::PeerRefused() { lblRefusedCount->setText(QString::number(++FRefusedCount)); }

void TfmVarnox::btnSaveDataClick()
{
    platform::TFileDialogParams params;
    params.DefaultExt = QStringLiteral("txt");
    params.FileName = QStringLiteral("Varnox");
    params.Filter = GetRes("Текстовый файл (*.txt)|*.txt");
    const auto fileName = platform::Dialogs::Current().SaveFile(this, params);
    // A cancelled dialog writes nothing.
    if (!fileName)
        return;
    QString text = Memo->toPlainText();
    // The closing break is added only to non-empty text, so an empty memo saves an empty file;
    // after that, every LF becomes CR LF.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves an existing file as it was and raises the error below.
    QSaveFile file(*fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeCP1251(text)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(*fileName).toStdString());
}

} // namespace bench
