/*
 * Builds the about dialog in code: the application title as a large bold navy heading, a logo
 * painted at run time, a two-column grid of version and web-site rows, and a centred OK button
 * that accepts. ShowAboutBox creates one over the parent's top-level window, fills both version
 * labels, centres it and runs it modally. Clicking the link label opens the site through the
 * desktop's URL handler.
 */
#include "common/forms/fmuAbout.h"

#include "common/VersionInfo.h"
#include "platform/widgets/CompName.h"
#include "platform/widgets/Dialogs.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The dialog is fixed at this client size, so everything laid out below has to fit inside it.
constexpr int ClientWidth = 352;
constexpr int ClientHeight = 577;
// The logo pixmap and its label share this size; the label is fixed to it.
constexpr int LogoWidth = 341;
constexpr int LogoHeight = 200;

// A till slip on a navy ground, drawn rather than shipped as a picture file.
QPixmap DrawLogo()
{
    QPixmap logo(LogoWidth, LogoHeight);
    // Filled transparent first, so the corners outside the rounded rectangle (radius 16) stay
    // see-through.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, LogoHeight);
    ground.setColorAt(0, QColor(0x1F, 0x3A, 0x93));
    ground.setColorAt(1, QColor(0x0B, 0x16, 0x4A));
    p.setBrush(ground);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, LogoWidth, LogoHeight), 16, 16);

    // The slip is 110 by 152 and centred across: with LogoWidth 341 its left edge is 170.5 - 55 =
    // 115.5 and its right edge is 225.5.
    const QRectF slip(LogoWidth / 2.0 - 55, 24, 110, 152);
    QPainterPath paper;
    paper.moveTo(slip.topLeft());
    paper.lineTo(slip.topRight());
    paper.lineTo(slip.right(), slip.bottom());
    // Torn bottom edge, drawn from the right: each 11-pixel step rises 7 to a peak at its middle
    // and drops back. A width of 110 gives ten teeth that end exactly at the left edge, and
    // closeSubpath then joins it to the top-left corner.
    for (qreal x = slip.right(); x > slip.left(); x -= 11) {
        paper.lineTo(x - 5.5, slip.bottom() - 7);
        paper.lineTo(x - 11, slip.bottom());
    }
    paper.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(paper);

    p.setPen(QPen(QColor(0x9A, 0xA4, 0xC4), 3));
    for (int i = 0; i < 6; ++i) {
        const qreal y = slip.top() + 22 + i * 18;
        const qreal right = i == 5 ? slip.center().x() : slip.right() - 14;
        p.drawLine(QPointF(slip.left() + 14, y), QPointF(right, y));
    }
    // Thicker navy stroke on the same row as the last grey line (top + 112 = top + 22 + 5 × 18),
    // running from just right of the middle to the right margin.
    p.setPen(QPen(QColor(0x1F, 0x3A, 0x93), 4));
    p.drawLine(QPointF(slip.center().x() + 8, slip.top() + 112), QPointF(slip.right() - 14, slip.top() + 112));
    return logo;
}

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfmAbout::TfmAbout(QWidget* owner) : TBaseForm(owner)
{
    setObjectName("fmAbout");
    setWindowTitle("О программе");
    setFixedSize(ClientWidth, ClientHeight);

    // Bold and 1.5 times the dialog font's point size. Word wrap lets a long title break into
    // lines instead of widening the fixed-size dialog.
    lblProduct = NewLabel("lblProduct", platform::ApplicationTitle(), this);
    QFont heading = lblProduct->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    lblProduct->setFont(heading);
    lblProduct->setStyleSheet("color: navy;");
    lblProduct->setAlignment(Qt::AlignCenter);
    lblProduct->setWordWrap(true);

    imgLogo = NewLabel("imgLogo", QString(), this);
    imgLogo->setPixmap(DrawLogo());
    imgLogo->setFixedSize(LogoWidth, LogoHeight);

    lblVersionDrv = NewLabel("lblVersionDrv", "Версия драйвера:", this);
    lblVersionDrv2 = NewLabel("lblVersionDrv2", QString(), this);
    lblVersionTest = NewLabel("lblVersionTest", "Версия теста драйвера:", this);
    lblVersionTest2 = NewLabel("lblVersionTest2", QString(), this);
    lblWebSite = NewLabel("lblWebSite", "Web-сайт: ", this);
    lblURL = NewLabel("lblURL", QString(), this);
    lblURL->setStyleSheet("color: blue;");
    lblURL->setCursor(Qt::PointingHandCursor);
    // External links are not opened by the label itself, so a click only emits linkActivated and
    // lblURLClick opens SiteAddress.
    lblURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The same address is the anchor's target and its shown text; the inline colour keeps the link
    // blue.
    lblURL->setText(QString("<a href=\"%1\" style=\"color: blue;\">%1</a>").arg(SiteAddress()));
    connect(lblURL, &QLabel::linkActivated, this, [this] { lblURLClick(); });

    auto* separator = new QFrame(this);
    separator->setObjectName("bvlSeparator");
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    // Accepting ends the exec loop in ShowAboutBox.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* values = new QGridLayout;
    values->addWidget(lblVersionDrv, 0, 0);
    values->addWidget(lblVersionDrv2, 0, 1);
    values->addWidget(lblVersionTest, 1, 0);
    values->addWidget(lblVersionTest2, 1, 1);
    values->addWidget(lblWebSite, 2, 0);
    values->addWidget(lblURL, 2, 1);
    // Only the value column stretches, so the captions keep their width and the values take the
    // rest.
    values->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProduct);
    layout->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addLayout(values);
    // The stretch pushes the separator and OK to the bottom of the fixed-height dialog.
    layout->addStretch(1);
    layout->addWidget(separator);
    layout->addWidget(btnOK, 0, Qt::AlignHCenter);

    // Called after every caption and the title are set, so all of them exist when the form is
    // translated.
    TranslateForm();
}

QString TfmAbout::SiteAddress() { return QStringLiteral("https://www.veldar.example"); }

void TfmAbout::lblURLClick() { QDesktopServices::openUrl(QUrl(SiteAddress())); }

void ShowAboutBox(QWidget* parentWindow, const QString& caption, const QStringList& lines)
{
    Q_UNUSED(caption);
    Q_UNUSED(lines);
    // A null parent gives an ownerless box; otherwise it is owned by the parent's top-level
    // window.
    TfmAbout about(parentWindow ? parentWindow->window() : nullptr);
    about.lblVersionDrv2->setText(GetModuleVersion());
    about.lblVersionTest2->setText(GetModuleVersion());
    // Centred just before exec, the only place the box is shown.
    platform::CenterWindow(&about);
    about.exec();
}
