/*
 * Checks TReportWriter, which writes aligned name and value lines, yes/no flags, headings and raw
 * lines into a plain text memo, with widths taken from TReportWidths. The cases show the padding
 * each width gives, with text longer than its width left whole. Status tests first query the
 * device through the driver and then hand its answer to the long and short status bodies, which
 * write through the same writer. The memo from NewReportMemo is checked for its fixed-pitch font.
 */
#include "bench/frame/DeviceStatusReport.h"
#include "bench/frame/untReportWriter.h"
#include "tests/bench/BenchFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Status.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <memory>

namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers>(); }
} // namespace

using namespace bench;

namespace {

// The memo's text split into lines, empty lines kept.
QStringList Lines(const QPlainTextEdit& memo) { return memo.toPlainText().split('\n'); }

} // namespace

TEST(ReportWriter, LinesFollowTheWidthsOfThePage)
{
    const struct {
        TReportWidths widths;
        QString line;
        QString flag;
    } cases[] = {
        {{}, QStringLiteral(" Версия ПО                 : 1.0"),
            QStringLiteral(" Денежный ящик открыт             : [да]")},
        {{24, 33, 52}, QStringLiteral(" Версия ПО               : 1.0"),
            QStringLiteral(" Денежный ящик открыт             : [да]")},
        {{4, 4, 3}, QStringLiteral(" Версия ПО: 1.0"), QStringLiteral(" Денежный ящик открыт: [да]")},
    };
    for (const auto& c : cases) {
        QPlainTextEdit memo;
        TReportWriter report(&memo, c.widths);
        report.AddHeading(QStringLiteral(" Запрос состояния:"));
        report.AddLine(QStringLiteral("Версия ПО"), QStringLiteral("1.0"));
        report.AddBool(QStringLiteral("Денежный ящик открыт"), true);
        report.AddBool(QStringLiteral("Денежный ящик открыт"), false);
        // A heading is written as an empty line, a separator, the heading, and a separator again.
        const QString separator = ' ' + QString(c.widths.Separator, '-');
        QString no = c.flag;
        no.replace(QStringLiteral("[да]"), QStringLiteral("[нет]"));
        EXPECT_EQ(Lines(memo),
            (QStringList{QString(), separator, QStringLiteral(" Запрос состояния:"), separator, c.line, c.flag, no}))
            << c.widths.Line;
    }
}

TEST(ReportWriter, LinesReachTheMemoAsTheyComeAndClearStartsAfresh)
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral(" earlier"));
    TReportWriter report(&memo);
    // Appended after the text already there, with a leading space added.
    report.AddMemoLine(QStringLiteral("next"));
    EXPECT_EQ(Lines(memo), (QStringList{" earlier", " next"}));
    report.Clear();
    // Raw lines go in as given, empty ones included, after Clear emptied the memo.
    report.AddRawLine(QString());
    report.AddRawLine(QString());
    report.AddRawLine(QStringLiteral("x"));
    EXPECT_EQ(Lines(memo), (QStringList{"", "", "x"}));
}

// The memo's font is fixed-pitch from the start, and its lines are drawn in it once painted, for
// lines written before the first paint and for a font set after it.
TEST(ReportWriter, TheMemoDrawsItsLinesInItsOwnFont)
{
    std::unique_ptr<QPlainTextEdit> memo(NewReportMemo(nullptr));
    EXPECT_TRUE(memo->font().fixedPitch());
    TReportWriter(memo.get()).AddMemoLine(QStringLiteral("before"));
    // Renders the memo off screen, which gives it the paint the font check needs.
    memo->grab();
    EXPECT_EQ(memo->document()->defaultFont(), memo->font());
    QFont larger = memo->font();
    larger.setPointSize(larger.pointSize() + 4);
    memo->setFont(larger);
    EXPECT_EQ(memo->document()->defaultFont(), larger);
}

class StatusBodies : public BenchTest {};

TEST_F(StatusBodies, TheLongAndShortBodiesWriteWithTheWidthsTheyAreGiven)
{
    QPlainTextEdit memo;
    TReportWriter report(&memo, {24, 33, 52});
    // Each body reads the driver's last answer, so its query must come first.
    ASSERT_EQ(Driver().GetECRStatus(), 0);
    AddLongStatus(report);
    ASSERT_EQ(Driver().GetShortECRStatus(), 0);
    AddShortStatus(report);
    const QStringList lines = Lines(memo);
    // The separator follows the third width: a space and 52 dashes.
    EXPECT_EQ(lines.at(1), ' ' + QString(52, '-'));
    EXPECT_EQ(lines.filter(QStringLiteral(" Запрос состояния:")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral(" Краткий запрос состояния:")).size(), 1);
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" Версия ПО").leftJustified(1 + 24) + ": " + Driver().ECRSoftVersion));
    // A 20-character flag name padded by 13 spaces fills the width of 33; both bodies write this
    // flag.
    EXPECT_EQ(
        lines.filter(QRegularExpression(QStringLiteral("^ Денежный ящик открыт {13}: \\[(да|нет)\\]$"))).size(), 2);
}
