#pragma once
// Base of the programs' windows, pages and dialogs. A form shown with exec() behaves as a
// dialog (Escape cancels, Enter presses the default button); a form shown with show() or
// placed inside another form does neither, so Escape never closes a main window or a page.
#include <QDialog>
#include <QPointer>

class QPushButton;

class TBaseForm : public QDialog {
    Q_OBJECT
public:
    // Without an owner the form is a main window; with one, a dialog of that window.
    explicit TBaseForm(QWidget* owner = nullptr);

    // Marked switching: disabling turns off only the enabled buttons and marks them (Tag 1);
    // enabling turns on only the marked ones, so a dialog gets back exactly the buttons that
    // were enabled before, and the button that had the focus gets it again.
    virtual void EnableButtons(bool value);

    // Switches the catalogs to the current user-interface language and translates the form.
    void TranslateForm();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SwitchButtons(QWidget* parent, bool value);

    QPointer<QPushButton> FActiveControl;
};
