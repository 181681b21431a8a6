#pragma once
// A push button with its object name, as the pages and wizard steps make theirs.
class QPushButton;
class QString;
class QWidget;

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
