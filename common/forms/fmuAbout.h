#pragma once
// The about box of the test bench and the KKT server.
#include "common/forms/BaseForm.h"

#include <QStringList>

class QLabel;
class QPushButton;

class TfmAbout : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* owner = nullptr);

    QLabel* lblProduct;
    QLabel* imgLogo;
    QLabel* lblVersionDrv;
    QLabel* lblVersionDrv2;
    QLabel* lblVersionTest;
    QLabel* lblVersionTest2;
    QLabel* lblWebSite;
    QLabel* lblURL;
    QPushButton* btnOK;

    static QString SiteAddress();

private:
    void lblURLClick();
};

// Shows the about box modally over parentWindow. The caption and the lines are accepted for
// the callers' sake; the box shows neither.
void ShowAboutBox(QWidget* parentWindow, const QString& caption = {}, const QStringList& lines = {});
