#pragma once
// The line a page shows after an irreversible step when reading its result failed, with the
// button that reads it again: the step itself is never repeated from there.
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace wizard {

class TReadAgainRow : public QWidget {
    Q_OBJECT

public:
    // failureCaption leads the failure's message on the row.
    TReadAgainRow(const QString& failureCaption, QWidget* parent);

    // Runs read and hides the row; a failure shows on the row instead of raising. True when read
    // succeeded.
    bool Run(const std::function<void()>& read);

signals:
    // "Прочитать результат снова" was pressed.
    void ReadAgain();

private:
    QString FFailureCaption;
    QLabel* lblFailure;
    QPushButton* btnReadAgain;
};

} // namespace wizard
