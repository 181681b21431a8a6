#include "wizard/fmuMain.h"
#include "desktop/DesktopProgram.h"

#include "wizard/Road.h"
#include "wizard/untController.h"

#include "common/VersionInfo.h"
#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"
#include "platform/widgets/CompName.h"
#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers, driver::TSettingsMembers>(GlobalDriver()); }

const QSize DesignSize(730, 458);

QString MainCaption(bool z8Mode)
{
    // The bitness of the running build, which is not always 32.
    QString caption = QStringLiteral("Mervalo ") + GetFileVersionInfoStr() + BitnessText();
    if (z8Mode)
        caption += QStringLiteral(" [Z8]");
    return caption;
}

// Assistive technology sees the main window as a window and each page as a group named by its
// title, so that a page change is announced with the page's name.
QAccessibleInterface* WizardAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (qobject_cast<TfmMain*>(object))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<TParamPage*>(object))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

// The first control of the page that takes typed input, in tab order; a page's action buttons
// are not inputs, so that Enter on a page without inputs goes on. None when it has none.
QWidget* FirstInput(QWidget* page)
{
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)
            && !qobject_cast<QPushButton*>(w))
            return w;
    return nullptr;
}

} // namespace

TfmMain::TfmMain(QWidget* parent) : QWidget(parent), FPages(std::make_unique<TParamPages>())
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowIcon(ProgramIcon(WizardProgram));
    static const bool accessible = (QAccessible::installFactory(WizardAccessible), true);
    Q_UNUSED(accessible);

    pnlTop = new QLabel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette topPalette = pnlTop->palette();
    topPalette.setColor(QPalette::Window, Qt::white);
    topPalette.setColor(QPalette::WindowText, Qt::black);
    pnlTop->setPalette(topPalette);
    QFont topFont(QStringLiteral("Arial"));
    topFont.setPixelSize(15);
    topFont.setBold(true);
    pnlTop->setFont(topFont);
    pnlTop->setMinimumHeight(49);
    pnlTop->setContentsMargins(16, 0, 16, 0);

    pnlSite = new QWidget(this);
    pnlSite->setObjectName(QStringLiteral("pnlSite"));
    auto* siteLayout = new QVBoxLayout(pnlSite);
    siteLayout->setContentsMargins(0, 0, 0, 0);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setMinimumHeight(48);
    // Centred on the window by resizeEvent, not by the layout, so that the home and settings
    // buttons do not pull it aside. Tab goes in the order the controls are made, the pages' own
    // controls, docked later, at the end: from a page's last control to "< Назад", "Далее >", home
    // and settings, and round to the page.
    pnlButtons = new QWidget(pnlBottom);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnPrev = new QPushButton(GetRes("< Назад"), pnlButtons);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext = new QPushButton(GetRes("Далее >"), pnlButtons);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    auto* buttonsLayout = new QHBoxLayout(pnlButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addWidget(btnPrev);
    buttonsLayout->addWidget(btnNext);
    pnlButtons->adjustSize();
    btnHome = new QPushButton(pnlBottom);
    btnHome->setObjectName(QStringLiteral("btnHome"));
    btnHome->setIcon(QIcon::fromTheme(QStringLiteral("go-home"), style()->standardIcon(QStyle::SP_DirHomeIcon)));
    btnHome->setToolTip(GetRes("Вернуться в начало"));
    btnHome->setAccessibleName(btnHome->toolTip());
    btnMenu = new QPushButton(pnlBottom);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setIcon(QIcon::fromTheme(
        QStringLiteral("preferences-system"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    btnMenu->setToolTip(GetRes("Настройки драйвера"));
    btnMenu->setAccessibleName(btnMenu->toolTip());
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(8, 8, 8, 8);
    bottomLayout->addWidget(btnHome);
    bottomLayout->addWidget(btnMenu);
    bottomLayout->addStretch();

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(pnlTop);
    mainLayout->addWidget(pnlSite, 1);
    mainLayout->addWidget(pnlBottom);

    connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnNextClick(); }); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnPrevClick(); }); });
    connect(btnHome, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnHomeClick(); }); });
    connect(btnMenu, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnMenuClick(); }); });

    TController& controller = Controller();
    controller.SetMainForm(this);
    controller.Z8Mode = QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Z8.ini")));
    setWindowTitle(MainCaption(controller.Z8Mode));

    CreatePages();
    controller.CurrentPage = FPages->Count() > 0 ? FPages->Items(0) : nullptr;

    // The design size; the layout widens the window when a page shown needs more.
    resize(DesignSize);
    platform::CenterWindow(this);
}

TfmMain::~TfmMain()
{
    TController& controller = Controller();
    controller.SetMainForm(nullptr);
    controller.CurrentPage = nullptr;
    // The pages stop their workers as they go, and a worker may be using the driver.
    FPages.reset();
    FreeGlobalDriver();
}

void TfmMain::CreatePages()
{
    // Each page is made when first shown or asked for.
    FPages->OnMade = [this](TParamPage* page) { DockPage(page); };
    ListSteps(*FPages);
}

void TfmMain::AddPage(TParamPage* page)
{
    page->SetOwner(FPages.get());
    DockPage(page);
}

void TfmMain::DockPage(TParamPage* page)
{
    page->setAccessibleName(page->windowTitle());
    page->setParent(pnlSite);
    page->hide();
    pnlSite->layout()->addWidget(page);
}

void TfmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    Controller().NextPageClass = FirstStep(TRoad::WorkChoice);
    RunGuarded(this, [this] { ShowPage(0); });
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    FPages->CloseEvent();
    QWidget::closeEvent(event);
}

void TfmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pnlButtons->move((width() - pnlButtons->width()) / 2, (pnlBottom->height() - pnlButtons->height()) / 2);
}

void TfmMain::keyPressEvent(QKeyEvent* event)
{
    // Enter that no control of the page took presses the focused button, else the default
    // one, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            Next();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfmMain::ShowPage(int index)
{
    const bool wasEnabled[] = {btnNext->isEnabled(), btnPrev->isEnabled(), btnHome->isEnabled(), btnMenu->isEnabled()};
    EnableNext(true);
    EnablePrev(true);
    EnableHome(true);
    EnableSettings(true);
    if (index < 0 || index >= FPages->Count())
        return;
    TParamPage* page = FPages->Items(index);
    const bool backAllowed = index != 0 && !page->FollowsIrreversibleStep();
    if (index != FIndex) {
        const int oldIndex = FIndex;
        TParamPage* old = oldIndex >= 0 && oldIndex < FPages->Count() ? FPages->Items(oldIndex) : nullptr;
        // The old page goes first, so that the page area never has to hold both.
        if (old)
            old->hide();
        page->show();
        pnlTop->setText(page->windowTitle());
        FIndex = index;
        try {
            page->FormShow();
        } catch (...) {
            // Back to the page that was shown, as it was; at the first show there is none, and
            // after an irreversible step there is none to go back to.
            if (old && !page->FollowsIrreversibleStep()) {
                old->show();
                pnlTop->setText(old->windowTitle());
                page->hide();
                FIndex = oldIndex;
                EnableNext(wasEnabled[0]);
                EnablePrev(wasEnabled[1]);
                EnableHome(wasEnabled[2]);
                EnableSettings(wasEnabled[3]);
            } else {
                btnPrev->setEnabled(backAllowed);
            }
            throw;
        }
    }
    btnPrev->setEnabled(backAllowed);
    FocusPage(page);
}

void TfmMain::FocusPage(TParamPage* page)
{
    const QWidget* focused = focusWidget();
    if (!focused || !page->isAncestorOf(focused) || !focused->isVisible() || !focused->isEnabled()) {
        QWidget* first = FirstInput(page);
        (first ? first : btnNext)->setFocus(Qt::OtherFocusReason);
    }
}

void TfmMain::EnterPage(int index, bool linkBack)
{
    TController& controller = Controller();
    TParamPage* left = controller.CurrentPage;
    TParamPage* page = FPages->Items(index);
    TParamPage* const oldPrevPage = page->PrevPage;
    controller.CurrentPage = page;
    if (linkBack)
        page->PrevPage = left;
    try {
        ShowPage(index);
    } catch (...) {
        if (!page->FollowsIrreversibleStep()) {
            controller.CurrentPage = left;
            page->PrevPage = oldPrevPage;
        }
        throw;
    }
}

void TfmMain::Next()
{
    if (btnNext->isEnabled())
        btnNext->click();
}

void TfmMain::Prev()
{
    if (btnPrev->isEnabled())
        btnPrev->click();
}

void TfmMain::Home()
{
    TController& controller = Controller();
    const TParamPageClass oldNextPageClass = controller.NextPageClass;
    controller.NextPageClass = FirstStep(TRoad::WorkChoice);
    try {
        ShowPage(0);
    } catch (...) {
        controller.NextPageClass = oldNextPageClass;
        throw;
    }
}

void TfmMain::EnableNext(bool enable)
{
    if (btnNext->isEnabled() != enable)
        btnNext->setEnabled(enable);
}

void TfmMain::EnablePrev(bool enable)
{
    if (btnPrev->isEnabled() != enable)
        btnPrev->setEnabled(enable);
}

void TfmMain::EnableHome(bool enable) { btnHome->setEnabled(enable); }

void TfmMain::EnableSettings(bool enable) { btnMenu->setEnabled(enable); }

int TfmMain::IndexOfNextPage() const { return qMax(0, FPages->PageIndexByClass(Controller().NextPageClass)); }

int TfmMain::IndexOfPrevPage() const
{
    const TParamPage* current = Controller().CurrentPage;
    if (!current || !current->PrevPage)
        return 0;
    return qMax(0, FPages->IndexOf(current->PrevPage));
}

void TfmMain::btnNextClick()
{
    if (TParamPage* current = Controller().CurrentPage)
        current->Next();
    EnterPage(IndexOfNextPage(), true);
}

void TfmMain::btnPrevClick()
{
    if (TParamPage* current = Controller().CurrentPage) {
        current->StopTask();
        current->Prev();
    }
    EnterPage(IndexOfPrevPage(), false);
}

void TfmMain::btnHomeClick()
{
    TController& controller = Controller();
    if (controller.CurrentPage) {
        controller.CurrentPage->StopTask();
        controller.CurrentPage->Home();
    }
    Home();
    controller.CurrentPage = FPages->Items(0);
}

void TfmMain::btnMenuClick()
{
    auto d = Driver();
    d.Disconnect();
    d.ShowProperties();
}

} // namespace wizard
