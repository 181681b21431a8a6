#pragma once
// The test bench's main window: the page groups, the result panel, the caption by connection,
// the operator password and the saved layout.
#include "bench/frame/untPages.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QVector>

class QAction;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace bench {

class TfmTabbedPage;
class TSplitter;
struct TPageDef;

class TfmMain : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* owner = nullptr);
    ~TfmMain() override;

    TPages& Pages() { return *FPages; }
    TfmTabbedPage* Page() const { return FPage; }
    // The group pages in list order.
    const QVector<TfmTabbedPage*>& Groups() const { return FGroups; }
    void ShowPage(TfmTabbedPage* page);
    void UpdateCaption();
    // A drag of the splitter: accepted while the new list width is at most 200 pixels.
    void DragList(int newWidth);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void FormCreate();
    void CreatePages();
    // ShowPage; update false leaves the page's refresh to its show logic.
    void ShowGroup(TfmTabbedPage* page, bool update);
    void AddGroup(const QString& caption, const QVector<TPageDef>& pages);
    // A page just made: Initialize, every list to its first item, then its saved inputs.
    void SetUpPage(TPage* page);
    void LoadParams();
    void SaveParams();
    void FormResize();
    // Tab goes as the eye reads: the group list, the tab strip, the page shown, the result panel.
    void OrderTabs();
    // The list's width within its limits.
    void ApplyListWidth();
    // The width that shows the longest group caption whole.
    int ListItemsWidth() const;
    void PagesChanged(TChangeType changeType);
    void ListBoxClick();
    void btnPropertiesClick();
    void miShowPropertiesClick();
    void btnAboutClick();
    void miRussianClick();
    void miEnglishClick();
    void ChangeLanguage(const QString& language);
    void UpdateLanguageMenu();
    void edtPasswordChange();
    void edtPasswordExit();

    TPages* FPages = nullptr;
    TfmTabbedPage* FPage = nullptr;
    QElapsedTimer FTickCount;
    QVector<TfmTabbedPage*> FGroups;
    int FListWidth = 0;
    int FListMaxWidth = 0;
    bool FCentred = false;
    QPoint FRestoredPos;
    bool FHasRestoredPos = false;
    // The window was asked to close while an operation ran on the window thread.
    bool FCloseWhenStopped = false;
    // The password typed while an operation ran, applied once it is over.
    bool FPasswordPending = false;

    QMenuBar* MainMenu;
    QAction* miShowProperties;
    QAction* miExit;
    QAction* miRussian;
    QAction* miEnglish;
    QAction* miAbout;
    QWidget* pnlTop;
    QWidget* pnlMain;
    QListWidget* ListBox;
    TSplitter* Splitter;
    QWidget* pnlSite;
    QWidget* pnlInfo;
    QLineEdit* edtResult;
    QLineEdit* edtInput;
    QLineEdit* edtOutput;
    QLineEdit* edtPassword;
    QLineEdit* edtTime;
    QLineEdit* edtOperator;
    QPushButton* btnProperties;
    QPushButton* btnClose;
};

} // namespace bench
