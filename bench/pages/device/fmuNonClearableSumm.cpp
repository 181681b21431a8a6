/*
 * Reads the device's non-clearable totals through the driver and writes them as text lines into a
 * report memo. The plain request prints four sums. The extended request sets CheckType to the
 * combo index + 1, reads sixteen sums and formats them with NonClearableSummExLines. Reading
 * everything repeats the extended request for types 1 to 4 into one report with repainting paused.
 * Each button clears the report before it reads.
 */
#include "bench/pages/device/fmuNonClearableSumm.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TFNMembers>(); }

// Matches the fifth list item, index 4 + 1. For this type only the first four sums are printed,
// without a total.
constexpr int CorrectionType = 5;

// The amount is formatted by CurrToStr2 after the label, e.g. "Расход: " followed by the formatted
// amount.
QString SummLine(const QString& label, qint64 amount)
{
    return QStringLiteral("%1: %2").arg(label, CurrToStr2(amount));
}

QString Separator() { return QString(25, QLatin1Char('-')); }

} // namespace

// Gives the type's name for the report header; unknown types give an empty string, leaving the
// header with only its prefix.
QString CheckTypeToStr(int checkType)
{
    switch (checkType) {
    case 1:
        return GetRes("прихода");
    case 2:
        return GetRes("возврата прихода");
    case 3:
        return GetRes("расхода");
    case 4:
        return GetRes("возврата расхода");
    case 5:
        return GetRes("коррекции");
    default:
        return QString();
    }
}

// For a correction, only summs[0..3] print under labels padded so the colons line up. Any other
// type prints all sixteen as "Summ1 " through "Summ16", with the number left-aligned in two
// characters, followed by a separator and their qint64 total. For example, 100 and 200 with the
// rest zero give Total 300.
QStringList NonClearableSummExLines(int checkType, const std::array<qint64, 16>& summs)
{
    QStringList lines{QStringLiteral("%1 %2:").arg(GetRes("Необн. суммы"), CheckTypeToStr(checkType))};
    if (checkType == CorrectionType) {
        const char* labels[] = {"Коррекция прихода         ", "Коррекция возврата прихода",
            "Коррекция расхода         ", "Коррекция возврата расхода"};
        for (int i = 0; i < 4; ++i)
            lines << SummLine(QString::fromUtf8(labels[i]), summs[i]);
        return lines;
    }
    qint64 total = 0;
    for (int i = 0; i < 16; ++i) {
        lines << SummLine(QStringLiteral("Summ%1").arg(i + 1, -2), summs[i]);
        total += summs[i];
    }
    lines << Separator() << SummLine(QStringLiteral("Total "), total);
    return lines;
}

// FReport writes its lines into Memo.
TfmNonClearableSumm::TfmNonClearableSumm(QWidget* owner) : TPage(owner), Memo(NewReportMemo(this)), FReport(Memo)
{
    setObjectName(QStringLiteral("fmNonClearableSumm"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Необнуляемые суммы"));

    cbCheckType = NewList(this, "cbCheckType",
        {QStringLiteral("Приход"), QStringLiteral("Возврат прихода"), QStringLiteral("Расход"),
            QStringLiteral("Возврат расхода"), QStringLiteral("Коррекция")});
    // Starting on the first item keeps currentIndex() + 1 at a real type, 1, and not 0.
    cbCheckType->setCurrentIndex(0);
    QPushButton* btnFNGetNonClearableSumm
        = NewButton(this, "btnFNGetNonClearableSumm", QStringLiteral("Запрос необнуляемых сумм"));
    QPushButton* btnFNGetNonClearableSummEx
        = NewButton(this, "btnFNGetNonClearableSummEx", QStringLiteral("Запрос необнуляемых сумм (расш.)"));
    QPushButton* btnReadAllNonClearableSumm
        = NewButton(this, "btnReadAllNonClearableSumm", QStringLiteral("Запрос всех необн. сумм (расш.)"));

    auto* controls = new QVBoxLayout;
    controls->addWidget(NewBuddyLabel(this, QStringLiteral("Тип:"), cbCheckType));
    controls->addWidget(cbCheckType);
    for (QPushButton* button : {btnFNGetNonClearableSumm, btnFNGetNonClearableSummEx, btnReadAllNonClearableSumm})
        controls->addWidget(button);
    controls->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo, 0, 0);
    layout->addLayout(controls, 0, 1);
    layout->setColumnStretch(0, 1);

    ConnectButton(btnFNGetNonClearableSumm, &TfmNonClearableSumm::btnFNGetNonClearableSummClick);
    ConnectButton(btnFNGetNonClearableSummEx, &TfmNonClearableSumm::btnFNGetNonClearableSummExClick);
    ConnectButton(btnReadAllNonClearableSumm, &TfmNonClearableSumm::btnReadAllNonClearableSummClick);
}

void TfmNonClearableSumm::btnFNGetNonClearableSummClick()
{
    FReport.Clear();
    Check(Driver().FNGetNonClearableSumm());
    FReport.AddRawLine(SummLine(GetRes("Приход"), Driver().Summ1));
    FReport.AddRawLine(SummLine(GetRes("Возврат прихода"), Driver().Summ2));
    FReport.AddRawLine(SummLine(GetRes("Расход"), Driver().Summ3));
    FReport.AddRawLine(SummLine(GetRes("Возврат расхода"), Driver().Summ4));
}

// Appends without clearing, so each caller decides when to clear. The header uses the driver's
// CheckType after the call, not the argument.
void TfmNonClearableSumm::ReadNonClearableSummEx(int checkType)
{
    Driver().CheckType = checkType;
    Check(Driver().FNGetNonClearableSummEx());
    const std::array<qint64, 16> summs{Driver().Summ1, Driver().Summ2, Driver().Summ3, Driver().Summ4, Driver().Summ5,
        Driver().Summ6, Driver().Summ7, Driver().Summ8, Driver().Summ9, Driver().Summ10, Driver().Summ11,
        Driver().Summ12, Driver().Summ13, Driver().Summ14, Driver().Summ15, Driver().Summ16};
    for (const QString& line : NonClearableSummExLines(Driver().CheckType, summs))
        FReport.AddRawLine(line);
}

void TfmNonClearableSumm::btnFNGetNonClearableSummExClick()
{
    FReport.Clear();
    ReadNonClearableSummEx(cbCheckType->currentIndex() + 1);
}

// Covers types 1 to 4 only and leaves out correction, with a separator after each type's block.
void TfmNonClearableSumm::btnReadAllNonClearableSummClick()
{
    FReport.Clear();
    // Repainting resumes and the caret goes to the start also when a type fails.
    struct TResume {
        QPlainTextEdit* memo;
        ~TResume()
        {
            memo->setUpdatesEnabled(true);
            memo->moveCursor(QTextCursor::Start);
        }
    } resume{Memo};
    // Paused so the four blocks paint once when the guard re-enables updates.
    Memo->setUpdatesEnabled(false);
    for (int checkType = 1; checkType <= 4; ++checkType) {
        ReadNonClearableSummEx(checkType);
        FReport.AddRawLine(Separator());
    }
}

} // namespace bench
