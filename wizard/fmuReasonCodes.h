#pragma once
// The reason-codes dialog of a re-registration: one check box per extended reason, the box's
// "Tag" being its bit in the 32-bit mask. The wizard's dialog stores nothing between runs.
#include <QDialog>
#include <optional>

class QCheckBox;
class TReasonCodeBoxes;

namespace wizard {

class TfmReasonCodes : public QDialog {
    Q_OBJECT

public:
    explicit TfmReasonCodes(QWidget* parent = nullptr);
    ~TfmReasonCodes() override;

    // The dialog made at start-up; none before it or after it is gone.
    static TfmReasonCodes* Instance();

    quint32 GetCode() const;
    // Bits without a box are ignored.
    void SetCode(quint32 value);
    QCheckBox* FindCheckBox(int tag) const;
    // The caller's protocol: the low 32 bits of value in, the dialog's mask back on OK.
    std::optional<quint32> EditCode(qint64 value);

private:
    TReasonCodeBoxes* const FBoxes;
};

} // namespace wizard
