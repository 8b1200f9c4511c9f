#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <utility>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The boxes both opening-stock dialogs share: the goods code, its name, model and unit
// (read-only, off the Tab route), a quantity, "保存" and "返回", and the hidden "ini" that
// empties them. Enter moves from box to box.
class OpeningStockDialog : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *Edit1;     // 商品编号
    QLineEdit *Edit2;     // 商品名称
    QLineEdit *Edit3;     // 规格
    QLineEdit *Edit4;     // 单位
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回
    QPushButton *ini;

public slots:
    void iniClick();

protected:
    OpeningStockDialog(QWidget *parent, const QString &name, const QString &caption,
                       const QString &quantityName, const QString &quantityLabel);

    QLineEdit *quantityBox() const { return m_quantity; }
    // The boxes that must not be empty, in the order checked, with their messages; then the
    // quantity as a number. False, with the operator told why, when one fails.
    bool readBoxes(const QList<std::pair<QLineEdit *, QString>> &required,
                   const QString &quantityLabel, double *quantity);
    // The quantity of the goods code's stock row := quantity; the rows changed.
    static int setQuantity(const QString &spbh, double quantity);
    // The goods code's look-up: its button beside the box, also run by Enter in the box.
    void setLookUpButton(QPushButton *button, const std::function<void()> &lookUp);
    virtual void save() = 0;
    // The stock list shows the quantities anew; a failure of that refresh is not the save's.
    static void refreshStockList();

private:
    QLineEdit *m_quantity;
    QHBoxLayout *m_codeRow;
};
