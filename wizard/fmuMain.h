#pragma once
// The wizard's main window: a title strip, the page area that shows one page at a time, and
// the buttons that move between pages.
#include "wizard/ParamPage.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace wizard {

class TfmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // Press "Далее >" / "< Назад", only while that button is enabled.
    void Next();
    void Prev();
    // Back to page 0, with the work-type list as the class that follows.
    void Home();
    void EnableNext(bool enable);
    void EnablePrev(bool enable);
    void EnableHome(bool enable);
    void EnableSettings(bool enable);

    // Appends a page to the list, docked in the page area and hidden until shown.
    void AddPage(TParamPage* page);
    TParamPages& Pages() { return *FPages; }
    int PageIndex() const { return FIndex; }
    // Switches to page index and then runs its FormShow; when that raises, the page shown
    // before stays shown with the buttons as they were, and the exception goes on.
    void ShowPage(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreatePages();
    // Puts a page into the page area, hidden until shown.
    void DockPage(TParamPage* page);
    // The keyboard goes on in the page shown: on the control its show logic chose, else on its
    // first input, else on "Далее >".
    void FocusPage(TParamPage* page);
    int IndexOfNextPage() const;
    int IndexOfPrevPage() const;
    // Makes page index the controller's current page and shows it, linking it back to the page
    // left when linkBack; a raising FormShow leaves the current page and the link as they were.
    void EnterPage(int index, bool linkBack);
    void btnNextClick();
    void btnPrevClick();
    void btnHomeClick();
    void btnMenuClick();

    QLabel* pnlTop;
    QWidget* pnlSite;
    QWidget* pnlBottom;
    QPushButton* btnHome;
    QPushButton* btnMenu;
    QWidget* pnlButtons;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    int FIndex = -1;
    std::unique_ptr<TParamPages> FPages;
    bool FShown = false;
};

} // namespace wizard
