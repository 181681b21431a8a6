#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;

namespace bench {

// Writes, rewrites or resets the device's authorization key. The key is never saved with the
// other inputs.
class TfmAuthKey : public TPage {
    Q_OBJECT
public:
    explicit TfmAuthKey(QWidget* owner = nullptr);

private:
    void btnWriteAuthKeyClick();
    void btnRewriteAuthKeyClick();
    void btnResetAuthKeyClick();

    QLineEdit* edtAuthKey;
};

} // namespace bench
