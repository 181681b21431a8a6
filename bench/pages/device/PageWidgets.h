#pragma once
// Named input controls and report memos of the pages: settings persistence finds an input by its
// object name, so every control is created with one.
#include <QStringList>
#include <exception>
#include <string>
#include <climits>

#include "common/Abort.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace bench {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
// Without bounds unless given.
QSpinBox* NewSpinEdit(QWidget* parent, const char* name, int value = 0, int minimum = INT_MIN, int maximum = INT_MAX);
QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text, int maxLength = 32767);
QLineEdit* NewOutput(QWidget* parent, const char* name);
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items = {});
// A read-only report memo in a fixed-pitch font, without word wrap.
QPlainTextEdit* NewReportMemo(QWidget* parent, const char* name = "Memo");

// The silent abort of a report that says why it ended: the report writes the text as its last line.
class EReportAbort : public EAbort {
public:
  explicit EReportAbort(const QString& text) : FText(text.toStdString()) {}
  const char* what() const noexcept override { return FText.c_str(); }
  QString Text() const { return QString::fromStdString(FText); }

private:
  std::string FText;
};

} // namespace bench
