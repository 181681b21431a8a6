#pragma once
// Lays its widgets out left to right in rows that wrap to the width it is given; its height
// follows the width, so a parent's box layout gives it as many rows as it needs.
#include <QLayout>
#include <QList>

namespace bench {

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (when apply) and returns the height the rows take.
    int DoLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> FItems;
};

} // namespace bench
