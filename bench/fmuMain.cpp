#include "bench/fmuMain.h"
#include "desktop/DesktopProgram.h"

#include "bench/PageTable.h"
#include "bench/frame/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "common/SettingsValues.h"
#include "common/VersionInfo.h"
#include "common/forms/DesignScale.h"
#include "common/forms/fmuAbout.h"
#include "common/forms/ControlParams.h"
#include "common/BaudRates.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"
#include "platform/Registry.h"
#include "platform/widgets/CompName.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/PasteGuard.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <stdexcept>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers, driver::TSettingsMembers>(); }
} // namespace
using driver::FreeDriver;

namespace {

// Design sizes, scaled to the font in use (ScaleToFont).
const QSize DesignSize(745, 510);
const int ListDesignWidth = 165;
const int ListMinWidth = 14;
const int ListItemHeight = 22;
const int SplitterMinSize = 60;
const int SplitterMaxListWidth = 200;
const int SiteMargin = 20;
const int TopHeight = 41;
const int InfoHeight = 86;

// The program's title with what it tests, one phrase for the translation to word.
QString ProgramTitle(const QString& name) { return GetRes("%1 кассовой техники").arg(name); }

QLineEdit* NewResultEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

// The picture at the right of the top band.
const QSize LogoSize(120, 41);

QPixmap LogoPicture()
{
    QPixmap logo(LogoSize);
    logo.fill(QColor(0, 124, 176));
    QPainter painter(&logo);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("LumeqTst"));
    return logo;
}

// The logo as a label shows its picture, drawn when first painted: its bold font is loaded after
// the window shows, not before.
class TLogo : public QWidget {
public:
    explicit TLogo(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return LogoSize; }
    QSize minimumSizeHint() const override { return LogoSize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (FPicture.isNull())
            FPicture = LogoPicture();
        QPainter painter(this);
        style()->drawItemPixmap(&painter, contentsRect(),
            QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter), FPicture);
    }

private:
    QPixmap FPicture;
};

} // namespace

// The bar between the group list and the site; dragging it changes the list's width.
class TSplitter : public QWidget {
public:
    TSplitter(TfmMain* form, QWidget* list, QWidget* parent) : QWidget(parent), FForm(form), FList(list)
    {
        setObjectName(QStringLiteral("Splitter"));
        setFixedWidth(4);
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        FStartX = event->globalPosition().toPoint().x();
        FStartWidth = FList->width();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            FForm->DragList(FStartWidth + event->globalPosition().toPoint().x() - FStartX);
    }

private:
    TfmMain* FForm;
    QWidget* FList;
    int FStartX = 0;
    int FStartWidth = 0;
};

TfmMain::TfmMain(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("LumeqTst"));
    setWindowIcon(ProgramIcon(BenchProgram));
    FListWidth = ScaleToFont(this, ListDesignWidth);
    FListMaxWidth = FListWidth;
    CreateControls();
    // A scaled design size larger than the screen keeps to the screen.
    QSize size = ScaleToFont(this, DesignSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    RunGuarded(this, [this] { FormCreate(); });
}

TfmMain::~TfmMain()
{
    FPage = nullptr;
    delete FPages;
    FPages = nullptr;
    PageNotifier().OnChange = nullptr;
    FreeDriver();
}

void TfmMain::CreateControls()
{
    CreateMenu();

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(ScaleToFont(this, TopHeight));
    pnlTop->setAutoFillBackground(true);
    QPalette topPalette = pnlTop->palette();
    topPalette.setColor(QPalette::Window, QColor(0, 124, 176));
    pnlTop->setPalette(topPalette);
    auto* logo = new TLogo(pnlTop);
    logo->setObjectName(QStringLiteral("imgLogo"));
    auto* topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addStretch();
    topLayout->addWidget(logo);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));

    ListBox = new QListWidget(pnlMain);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Группы страниц"));
    ListBox->setUniformItemSizes(true);
    ApplyListWidth();
    Splitter = new TSplitter(this, ListBox, pnlMain);
    pnlSite = new QWidget(pnlMain);
    pnlSite->setObjectName(QStringLiteral("pnlSite"));
    auto* siteLayout = new QVBoxLayout(pnlSite);
    siteLayout->setContentsMargins(0, 0, 0, 0);

    pnlInfo = new QWidget(pnlMain);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setFixedHeight(ScaleToFont(this, InfoHeight));
    edtResult = NewResultEdit(pnlInfo, "edtResult");
    edtInput = NewResultEdit(pnlInfo, "edtInput");
    edtInput->setToolTip(QStringLiteral("Передано"));
    edtOutput = NewResultEdit(pnlInfo, "edtOutput");
    edtOutput->setToolTip(QStringLiteral("Принято"));
    edtPassword = new QLineEdit(pnlInfo);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(100);
    edtTime = NewResultEdit(pnlInfo, "edtTime");
    edtOperator = NewResultEdit(pnlInfo, "edtOperator");
    btnProperties = new QPushButton(QStringLiteral("Настройка свойств"), pnlInfo);
    btnProperties->setObjectName(QStringLiteral("btnProperties"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), pnlInfo);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* info = new QGridLayout(pnlInfo);
    info->setContentsMargins(4, 2, 4, 2);
    info->setVerticalSpacing(2);
    auto addRow = [&](int row, int column, const QString& caption, QWidget* edit) {
        auto* label = new QLabel(caption, pnlInfo);
        label->setBuddy(edit);
        info->addWidget(label, row, column);
        info->addWidget(edit, row, column + 1);
    };
    addRow(0, 0, QStringLiteral("Результат:"), edtResult);
    addRow(1, 0, QStringLiteral("Передано:"), edtInput);
    addRow(2, 0, QStringLiteral("Принято:"), edtOutput);
    addRow(0, 2, QStringLiteral("Пароль:"), edtPassword);
    addRow(1, 2, QStringLiteral("Время:"), edtTime);
    addRow(2, 2, QStringLiteral("Оператор:"), edtOperator);
    info->addWidget(btnProperties, 0, 4);
    info->addWidget(btnClose, 2, 4);
    info->setColumnStretch(1, 3);
    info->setColumnStretch(3, 1);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(ListBox);
    middle->addWidget(Splitter);
    middle->addWidget(pnlSite, 1);
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addLayout(middle, 1);
    mainLayout->addWidget(pnlInfo);

    auto* layout = new QVBoxLayout(this);
    // The window keeps the size the user gave it; a page larger than the site is cut off.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlMain, 1);

    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    connect(btnProperties, &QPushButton::clicked, this, [this] { btnPropertiesClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { edtPasswordChange(); });
    edtPassword->installEventFilter(this);
    platform::SetKeyFilter(edtPassword, platform::NumKeyPress);
}

void TfmMain::CreateMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = MainMenu->addMenu(QStringLiteral("Файл"));
    miShowProperties = file->addAction(QStringLiteral("Свойства драйвера..."));
    miShowProperties->setObjectName(QStringLiteral("miShowProperties"));
    file->addSeparator();
    miExit = file->addAction(QStringLiteral("В&ыход"));
    miExit->setObjectName(QStringLiteral("miExit"));
    QMenu* language = MainMenu->addMenu(QStringLiteral("Язык"));
    miRussian = language->addAction(QStringLiteral("Русский"));
    miRussian->setObjectName(QStringLiteral("miRussian"));
    miRussian->setCheckable(true);
    miRussian->setChecked(true);
    miEnglish = language->addAction(QStringLiteral("English"));
    miEnglish->setObjectName(QStringLiteral("miEnglish"));
    miEnglish->setCheckable(true);
    auto* languages = new QActionGroup(this);
    languages->addAction(miRussian);
    languages->addAction(miEnglish);
    QMenu* help = MainMenu->addMenu(QStringLiteral("Справка"));
    miAbout = help->addAction(QStringLiteral("О программе..."));
    miAbout->setObjectName(QStringLiteral("miAbout"));

    connect(miShowProperties, &QAction::triggered, this, [this] { miShowPropertiesClick(); });
    connect(miExit, &QAction::triggered, this, &QWidget::close);
    connect(miRussian, &QAction::triggered, this, [this] { miRussianClick(); });
    connect(miEnglish, &QAction::triggered, this, [this] { miEnglishClick(); });
    connect(miAbout, &QAction::triggered, this, [this] { btnAboutClick(); });
}

void TfmMain::FormCreate()
{
    InitTranslation(QStringLiteral("LumeqTst"));
    TranslateForm();
    FPages = new TPages;
    PageNotifier().OnChange = [this](TPageNotifier*, TChangeType changeType) { PagesChanged(changeType); };
    CreatePages();
    FListWidth = qMax(FListWidth, ListItemsWidth());
    ApplyListWidth();
    LoadParams();
    // A paste during an operation waits for it, as typing does: its check may open a box.
    platform::SetPasteCheck(edtPassword, [this](const QString& text) {
        bool allowed = false;
        TPage::RunWhenIdle(this, [&text, &allowed] {
            CheckIntStr(text, QStringLiteral("Password"));
            StrToInt(text);
            allowed = true;
        });
        return allowed;
    });
    platform::SetApplicationTitle(ProgramTitle(windowTitle()));
    UpdateCaption();
    UpdateLanguageMenu();
    edtPassword->setText(QString::number(Driver().Password));
}

void TfmMain::CreatePages()
{
    for (const TPageGroupDef& group : PageGroups())
        AddGroup(group.Caption, group.Pages);
}

void TfmMain::AddGroup(const QString& caption, const QVector<TPageDef>& pages)
{
    auto* group = CreatePage<TfmTabbedPage>(this);
    // A screen reader names the group as the list does.
    group->setWindowTitle(caption);
    if (!FGroups.isEmpty())
        group->setObjectName(QStringLiteral("fmTabbedPage_%1").arg(FGroups.size()));
    FPages->InsertItem(group);
    group->OnPageMade = [this](TPage* page) {
        SetUpPage(page);
        // Once the page is in its sheet.
        QMetaObject::invokeMethod(this, &TfmMain::OrderTabs, Qt::QueuedConnection);
    };
    connect(group->PageControl(), &TPageControl::Changed, this, [this, group] {
        if (group == FPage)
            OrderTabs();
    });
    group->setParent(pnlSite);
    group->hide();
    pnlSite->layout()->addWidget(group);
    FGroups.append(group);
    auto* item
        = new QListWidgetItem(QStringLiteral("  %1. %2").arg(FGroups.size(), 2, 10, QLatin1Char('0')).arg(caption));
    item->setSizeHint(QSize(0, ScaleToFont(this, ListItemHeight)));
    ListBox->addItem(item);
    for (const TPageDef& page : pages)
        group->AddPage(page);
}

void TfmMain::SetUpPage(TPage* page)
{
    RunGuarded(this, [this, page] {
        page->Initialize();
        for (QComboBox* combo : page->findChildren<QComboBox*>()) {
            if (combo->count() > 0)
                combo->setCurrentIndex(0);
        }
        platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(BenchParamsKey))
            LoadControlParams(ControlParamsPath(objectName(), this, page), page, reg);
    });
}

void TfmMain::ShowPage(TfmTabbedPage* page) { ShowGroup(page, true); }

void TfmMain::ShowGroup(TfmTabbedPage* page, bool update)
{
    if (page == FPage)
        return;
    TfmTabbedPage* previous = FPage;
    if (previous)
        previous->UpdateObject();
    page->show();
    // Before the window is first shown, its show event runs the page's show logic instead.
    if (isVisible())
        page->FormShow();
    if (update)
        page->UpdatePage();
    if (previous)
        previous->hide();
    FPage = page;
    FormResize();
    OrderTabs();
}

void TfmMain::OrderTabs()
{
    QList<QWidget*> chain{ListBox};
    if (FPage) {
        TPageControl* tabs = FPage->PageControl();
        // The strip is one stop, its current tab.
        if (QAbstractButton* tab = tabs->TabButton(tabs->currentIndex()))
            chain << tab;
        // A page's own inputs keep the order it gave them; the chain goes once around the window.
        if (QWidget* sheet = tabs->currentWidget())
            for (QWidget* w = sheet->nextInFocusChain(); w != sheet; w = w->nextInFocusChain())
                if (sheet->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus))
                    chain << w;
    }
    chain << edtResult << edtInput << edtOutput << edtPassword << edtTime << edtOperator << btnProperties << btnClose;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TfmMain::ListBoxClick()
{
    int row = ListBox->currentRow();
    if (row >= 0 && row < FGroups.size())
        RunGuarded(this, [this, row] { ShowPage(FGroups.at(row)); });
}

void TfmMain::FormResize()
{
    int pageMinimum = FPage ? FPage->minimumSizeHint().width() : 0;
    FListMaxWidth = qMax(ScaleToFont(this, ListMinWidth), width() - pageMinimum - ScaleToFont(this, SiteMargin));
    ApplyListWidth();
}

int TfmMain::ListItemsWidth() const
{
    // The item view leaves a focus margin and a pixel each side of the text.
    const int textMargin = ListBox->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox) + 1;
    int widest = 0;
    for (int row = 0; row < ListBox->count(); ++row)
        widest = qMax(widest, ListBox->fontMetrics().horizontalAdvance(ListBox->item(row)->text()));
    return widest + 2 * textMargin + 2 * ListBox->frameWidth();
}

void TfmMain::ApplyListWidth()
{
    ListBox->setFixedWidth(qBound(ScaleToFont(this, ListMinWidth), FListWidth, FListMaxWidth));
}

void TfmMain::DragList(int newWidth)
{
    if (newWidth < ScaleToFont(this, SplitterMinSize)
        || newWidth > qMax(ScaleToFont(this, SplitterMaxListWidth), ListItemsWidth()))
        return;
    FListWidth = newWidth;
    ApplyListWidth();
}

void TfmMain::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

void TfmMain::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    // The tab strip of the group shown is made as it is first shown.
    OrderTabs();
    // A window restored from minimized gets a spontaneous show event: the page stays as it is.
    if (!event->spontaneous() && FPage)
        RunGuarded(this, [this] { FPage->FormShow(); });
    if (FCentred)
        return;
    FCentred = true;
    QScreen* screen = FHasRestoredPos ? QGuiApplication::screenAt(FRestoredPos) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    platform::CenterWindow(this, screen->availableGeometry());
}

void TfmMain::PagesChanged(TChangeType changeType)
{
    try {
        // A worker of another page may be calling the driver.
        driver::TDriverOperation operation;
        if (changeType == TChangeType::ctStart) {
            FTickCount.start();
            for (QLineEdit* edit : {edtInput, edtOutput, edtResult, edtTime, edtOperator})
                edit->clear();
            Driver().ForgetAnswer();
            // Repaint only: a click waiting in the queue must not start a second operation.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return;
        }
        if (FCloseWhenStopped)
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        if (FPasswordPending)
            QMetaObject::invokeMethod(this, &TfmMain::edtPasswordChange, Qt::QueuedConnection);
        // A loop outside the operation cycle has no result of its own for the panel.
        if (changeType == TChangeType::ctLoopEnd)
            return;
        // An operation that called nothing (an input refused, a question cancelled) leaves the panel
        // empty: no earlier answer is shown as its own.
        const std::optional<driver::TDriverAnswer>& answer = Driver().LastAnswer();
        if (!answer)
            return;
        edtInput->setText(answer->ECRInput);
        edtOutput->setText(answer->ECROutput);
        edtResult->setText(QStringLiteral("(%1) %2").arg(answer->ResultCode).arg(answer->ResultCodeDescription));
        quint32 elapsed = FTickCount.isValid() ? static_cast<quint32>(FTickCount.elapsed()) : 0;
        edtTime->setText(QString::number(elapsed) + QLatin1Char(' ') + GetRes("мс"));
        edtOperator->setText(QString::number(answer->OperatorNumber));
        UpdateCaption();
    } catch (...) {}
}

void TfmMain::UpdateCaption()
{
    QString caption = ProgramTitle(GetRes("LumeqTst")) + QLatin1Char(' ') + GetFileVersionInfoStr() + BitnessText();
    switch (static_cast<int>(Driver().ConnectionType)) {
    case 0:
        caption += QStringLiteral(" [Serial: COM%1 Baudrate %2]")
                       .arg(static_cast<int>(Driver().ComNumber))
                       .arg(IntToBaudRate(Driver().BaudRate));
        break;
    case 1:
    case 2:
        caption += QStringLiteral(" [DCOM:%1 COM%2 Baudrate %3]")
                       .arg(Driver().ComputerName, QString::number(static_cast<int>(Driver().ComNumber)),
                           QString::number(IntToBaudRate(Driver().BaudRate)));
        break;
    case 6:
        caption += QStringLiteral(" [TCP: %1: %2]")
                       .arg(Driver().IPAddress, QString::number(static_cast<int>(Driver().TCPPort)));
        break;
    default:
        break;
    }
    setWindowTitle(caption);
}

void TfmMain::edtPasswordChange()
{
    // A running operation reads the password at every call: the text is taken, and checked, once
    // the operation is over. Then no key was just pressed, so a refusal names the field.
    const bool afterOperation = FPasswordPending;
    FPasswordPending = !TPage::RunWhenIdle(this, [this, afterOperation] {
        FPasswordPending = false;
        try {
            Driver().Password = StrToInt(edtPassword->text());
        } catch (const std::invalid_argument&) {
            if (!afterOperation)
                throw;
            throw EInputError(InvalidFieldMessage(GetRes("Пароль")));
        }
    });
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only the focus moving on within the window leaves the field: a message box about the typed
    // text, a context menu or another program taking the focus leave the text as it is.
    if (watched == edtPassword && event->type() == QEvent::FocusOut) {
        Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtPasswordExit();
    }
    return TBaseForm::eventFilter(watched, event);
}

void TfmMain::edtPasswordExit()
{
    // What was typed during an operation is still to be taken: it stays.
    if (FPasswordPending || TPage::RunningPage())
        return;
    RunGuarded(this, [this] { edtPassword->setText(QString::number(Driver().Password)); });
}

void TfmMain::btnPropertiesClick()
{
    // The dialogs reach the device (a factory reset among them): never inside a running operation.
    TPage::RunWhenIdle(this, [this] {
        Driver().ShowProperties();
        edtPassword->setText(QString::number(Driver().Password));
        if (FPage)
            FPage->UpdatePage();
    });
}

void TfmMain::miShowPropertiesClick()
{
    TPage::RunWhenIdle(this, [] { Driver().ShowProperties(); });
}

void TfmMain::btnAboutClick()
{
    // A modal box would hold a running operation until it is answered.
    TPage::RunWhenIdle(this, [this] { ShowAboutBox(this); });
}

void TfmMain::miRussianClick() { ChangeLanguage(QStringLiteral("RU")); }

void TfmMain::miEnglishClick() { ChangeLanguage(QStringLiteral("EN")); }

void TfmMain::ChangeLanguage(const QString& language)
{
    // The menu ticks the language the next start takes, also when this choice was not saved or
    // waits for a running operation (the language file and the box would hold it).
    const auto showSaved = qScopeGuard([this] {
        const bool english = ReadLanguage() == LangEN;
        miEnglish->setChecked(english);
        miRussian->setChecked(!english);
    });
    TPage::RunWhenIdle(this, [this, language] {
        SetLanguage(language);
        platform::MessageBox(this, GetRes("Для измения языка необходимо перезапустить приложение"), GetRes("Внимание"),
            QMessageBox::Information);
    });
}

void TfmMain::UpdateLanguageMenu()
{
    bool english = GetLanguage() == QStringLiteral("EN");
    miEnglish->setChecked(english);
    miRussian->setChecked(!english);
}

void TfmMain::LoadParams()
{
    // The pages' lists and inputs are set when each page is made (SetUpPage).
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    int pageIndex = 0;
    int tabIndex = 0;
    platform::TRegistry reg;
    if (reg.OpenKeyReadOnly(BenchParamsKey)) {
        LoadControlParams(objectName(), this, reg);
        pageIndex = ReadIntegerOrDefault(reg, QStringLiteral("PageIndex"), pageIndex);
        tabIndex = ReadIntegerOrDefault(reg, QStringLiteral("TabIndex"), tabIndex);
        QSize size = this->size();
        size.setWidth(ReadIntegerOrDefault(reg, QStringLiteral("MPWidth"), size.width()));
        size.setHeight(ReadIntegerOrDefault(reg, QStringLiteral("MPHeigth"), size.height()));
        resize(size);
        if (reg.ValueExists(QStringLiteral("MPTop")) && reg.ValueExists(QStringLiteral("MPLeft"))) {
            FRestoredPos = QPoint(ReadIntegerOrDefault(reg, QStringLiteral("MPLeft"), x()),
                ReadIntegerOrDefault(reg, QStringLiteral("MPTop"), y()));
            FHasRestoredPos = true;
        }
    }
    if (pageIndex < 0 || pageIndex >= FGroups.size())
        pageIndex = 0;
    if (FGroups.isEmpty())
        return;
    {
        QSignalBlocker quiet(ListBox);
        ListBox->setCurrentRow(pageIndex);
    }
    // The saved tab is chosen before its group is shown, so that only the page shown is made; it
    // is refreshed by its show logic when the window is shown, as a tab chosen without notice is.
    TfmTabbedPage* group = FGroups.at(pageIndex);
    const bool savedTab = tabIndex > 0 && group->PageControl()->count() > tabIndex;
    if (savedTab)
        group->PageControl()->setCurrentIndex(tabIndex);
    ShowGroup(group, !savedTab);
}

void TfmMain::SaveParams()
{
    // The user learns that the inputs are lost, and where they should have gone.
    try {
        platform::TRegistry reg;
        if (!reg.OpenKey(BenchParamsKey, true))
            throw SettingsNotSaved(BenchParamsKey);
        SaveControlParams(objectName(), this, reg);
        int pageIndex = ListBox->currentRow();
        int tabIndex = 0;
        if (pageIndex >= 0 && pageIndex < FGroups.size())
            tabIndex = qMax(0, FGroups.at(pageIndex)->PageControl()->currentIndex());
        reg.WriteInteger(QStringLiteral("PageIndex"), pageIndex);
        reg.WriteInteger(QStringLiteral("TabIndex"), tabIndex);
        reg.WriteInteger(QStringLiteral("MPWidth"), width());
        reg.WriteInteger(QStringLiteral("MPHeigth"), height());
        reg.WriteInteger(QStringLiteral("MPTop"), y());
        reg.WriteInteger(QStringLiteral("MPLeft"), x());
        reg.CloseKey();
    } catch (const platform::ERegistryException&) {
        throw SettingsNotSaved(BenchParamsKey);
    }
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // A running operation stops as its stop button stops it; a loop on the window thread ends
    // first, and the window closes when its operation is over.
    if (FPages && FPages->StopRunning()) {
        FCloseWhenStopped = true;
        event->ignore();
        return;
    }
    FCloseWhenStopped = false;
    RunGuarded(this, [this] { SaveParams(); });
    TBaseForm::closeEvent(event);
}

} // namespace bench
