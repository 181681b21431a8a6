#pragma once
// A tab control whose tabs wrap into as many rows as the width needs, over a stack of sheets:
// every tab stays in sight, however many a group has. Its tab strip and its stack are internal
// containers: they add no segment to the names of saved values. A tab's sheet is made when the
// tab is first selected or its sheet first asked for.
#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;

namespace bench {

class TTabButton : public QAbstractButton {
    Q_OBJECT
public:
    TTabButton(const QString& caption, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    // Adds a tab; the first one becomes the current one.
    int addTab(const QString& caption);
    int count() const;
    int currentIndex() const;
    // Selecting by code tells Changed with byUser false.
    void setCurrentIndex(int index);
    // The tab's sheet, made when it is not yet; nullptr when there is no such tab.
    QWidget* Sheet(int index);
    // The tab's sheet when it has been made.
    QWidget* widget(int index) const;
    QWidget* currentWidget() const;
    QString tabText(int index) const;
    QAbstractButton* TabButton(int index);

protected:
    void showEvent(QShowEvent* event) override;
    // Left and Right on the current tab choose the tab beside it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After a switch: from the user (a tab clicked or Ctrl+Tab) or from code.
    void Changed(int previous, int index, bool byUser);

private:
    void AddButton(int index);
    void MakeButtons();
    void Select(int index, bool byUser);
    void MarkCurrent(QAbstractButton* button);
    void SelectNext(int step);

    QWidget* FTabs;
    QButtonGroup* FButtons;
    QStackedWidget* FStack;
    QStringList FCaptions;
    // Per tab: its sheet, or nullptr until it is made.
    QList<QWidget*> FSheets;
    int FCurrent = -1;
    bool FButtonsMade = false;
};

} // namespace bench
