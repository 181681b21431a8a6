#pragma once
// A text report that a page's "Прервать" button can stop: it grows line by line in a read-only
// memo, lets the window process pending events between steps, and ends with a line that says
// why when it is stopped or a read fails.
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace bench {

class TStoppableReport {
public:
  TStoppableReport(QPlainTextEdit* memo, QPushButton* stopButton);

  // Called inside the page's operation, so the other buttons are already off: enables the stop
  // button, clears the flag and the memo, runs the report; a silent abort adds its text as the
  // last line. The page turns the stop button off again when the frame enables its buttons.
  void Run(const std::function<void()>& report);
  void Stop() { FStopFlag = true; }

  // Lets the window process pending events; raises the abort "<Прервано пользователем>" when the
  // stop button was pressed.
  void CheckStop();
  // Raises the abort "<Прервано в результате ошибки: %d %s>" with the driver's last result.
  [[noreturn]] static void AbortOnError();

  void AddRawLine(const QString& text);
  // One blank, then the text.
  void AddMemoLine(const QString& text);
  void AddLineWidth(const QString& label, const QString& value, int width);
  void AddSeparator(int width);
  void CaretToStart();

private:
  QPlainTextEdit* FMemo;
  QPushButton* FStopButton;
  bool FStopFlag = false;
  bool FNoLines = true;
};

} // namespace bench
