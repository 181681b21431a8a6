#include "bench/pages/fiscal/FNReport.h"

#include "common/LangUtils.h"
#include "common/ReasonCodes.h"
#include "common/StringUtils.h"
#include "common/untTypes.h"
#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QLocale>
#include <QPlainTextEdit>

namespace bench {

namespace {

constexpr int LineWidth = 24;
constexpr int BoolWidth = 40;

QString Aligned(const QString& label, const QString& value, int width)
{
  return QStringLiteral("%1: %2").arg(label.leftJustified(width), value);
}

} // namespace

void TFNReport::AddLine(const QString& label, const QString& value)
{
  AddMemoLine(Aligned(label, value, LineWidth));
}

void TFNReport::AddBool(const QString& label, bool flag)
{
  AddMemoLine(Aligned(label, BoolToYesNo(flag), BoolWidth));
}

void TFNReport::AddSeparator()
{
  AddMemoLine(QString(40, QLatin1Char('-')));
}

void TFNReport::AddBits(const QString& header, int value, std::initializer_list<const char*> names)
{
  AddLine(header, QString::number(value));
  int bit = 0;
  for (const char* name : names)
    AddBool(QStringLiteral("  ") + GetRes(name), (value >> bit++) & 1);
}

void TFNReport::AddTaxSystems(int value)
{
  AddBits(GetRes("Код сист. налогообложения"), value,
          {"ОСН", "УСН доход", "УСН доход минус расход", "ЕНВД", "ЕСХН", "Патент"});
}

void TFNReport::AddRegistrationReasonCodeEx(quint32 code)
{
  AddLine(GetRes("Код причины изменения сведений о ККТ"), QString::number(code));
  for (int bit = 0; bit < ReasonCodeExBits; ++bit) {
    const QString name = ReasonCodeExName(bit);
    if (!name.isEmpty() && (code >> bit) & 1)
      AddBool(QStringLiteral("  ") + GetRes(name), true);
  }
}

QString FNDateTimeToStr(const QDateTime& date, const QDateTime& time)
{
  const QLocale locale;
  QString text = locale.toString(date.date(), QLocale::ShortFormat);
  if (time.isValid() && time.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(time.time(), QStringLiteral("hh:mm:ss"));
  return text;
}

QString UIntToStr(qint32 value)
{
  return QString::number(static_cast<quint32>(value));
}

void WriteReport(QPlainTextEdit* memo, TFNReport& report, const std::function<void()>& body)
{
  struct TShow {
    QPlainTextEdit* memo;
    TFNReport& report;
    ~TShow()
    {
      QString text = report.Lines.join(QLatin1Char('\n'));
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      memo->setPlainText(text);
      memo->moveCursor(QTextCursor::Start);
    }
  } show{memo, report};
  report.Lines.clear();
  body();
}

QPlainTextEdit* NewReportMemo(QWidget* parent)
{
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QStringLiteral("Memo"));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  memo->setFont(font);
  return memo;
}

QLineEdit* NewNumberEdit(QWidget* parent, const char* name, const QString& text)
{
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
  return edit;
}

void SaveMemoAs(QWidget* parent, QPlainTextEdit* memo, const QString& filter, const QString& defaultExt,
                const QString& fileName)
{
  platform::TFileDialogParams params;
  params.Filter = filter;
  params.DefaultExt = defaultExt;
  params.FileName = fileName;
  params.OverwritePrompt = true;
  const std::optional<QString> name = platform::Dialogs::Current().SaveFile(parent, params);
  if (!name)
    return;
  QFile file(*name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(*name, file.errorString()).toStdString());
  QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
  file.write(EncodeCP1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace bench
