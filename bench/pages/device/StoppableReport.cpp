#include "bench/pages/device/StoppableReport.h"

#include "bench/pages/device/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/untDriver.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace bench {

TStoppableReport::TStoppableReport(QPlainTextEdit* memo, QPushButton* stopButton)
  : FMemo(memo)
  , FStopButton(stopButton)
{
}

void TStoppableReport::Run(const std::function<void()>& report)
{
  FStopFlag = false;
  FStopButton->setEnabled(true);
  FMemo->clear();
  FNoLines = true;
  try {
    report();
  } catch (const EAbort& abort) {
    AddRawLine(QString::fromUtf8(abort.what()));
  }
}

void TStoppableReport::CheckStop()
{
  QCoreApplication::processEvents();
  if (FStopFlag)
    throw EReportAbort(GetRes("<Прервано пользователем>"));
}

void TStoppableReport::AbortOnError()
{
  throw EReportAbort(GetRes("<Прервано в результате ошибки: %1 %2>")
                       .arg(static_cast<int>(driver::Driver().ResultCode))
                       .arg(driver::Driver().ResultCodeDescription));
}

void TStoppableReport::AddRawLine(const QString& text)
{
  // The first line goes into the empty document's one block, so an empty first line is kept.
  QTextCursor cursor(FMemo->document());
  cursor.movePosition(QTextCursor::End);
  if (!FNoLines)
    cursor.insertBlock();
  cursor.insertText(text);
  FNoLines = false;
}

void TStoppableReport::AddMemoLine(const QString& text)
{
  AddRawLine(QLatin1Char(' ') + text);
}

void TStoppableReport::AddLineWidth(const QString& label, const QString& value, int width)
{
  AddMemoLine(QStringLiteral("%1: %2").arg(label.leftJustified(width), value));
}

void TStoppableReport::AddSeparator(int width)
{
  AddMemoLine(QString(width, QLatin1Char('-')));
}

void TStoppableReport::CaretToStart()
{
  FMemo->moveCursor(QTextCursor::Start);
}

} // namespace bench
