#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password change: the old password, then the new one twice. It closes only when all three
// are filled and the new ones agree; the close box closes it without handing anything back.
class Tmmlr1_fm : public QDialog
{
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *owner);

    QString oldPassword() const;
    QString newPassword() const;

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *BitBtn1; // 确定

public slots:
    void BitBtn1Click(); // "确定"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(QLineEdit *box, const QString &message, const QString &caption = QString());
};
