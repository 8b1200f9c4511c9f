#pragma once

#include <QDialog>

class Dataset;
class QLineEdit;
class QPushButton;

// The editor of one employee. Callers:
//
//   TFormxzywy editor(this);
//   editor.ini();                               // new mode: stays open for the next employee
//   // or: editor.prepareModify(*dbhouse->qywycx);  modify mode over the current row
//   Prompt::execModal(&editor);
//
// In modify mode the number is fixed and the save changes that very row, so it can never write
// over another employee; in new mode a number already taken is only written over after asking.
// Every save reopens qywycx, so the grids showing it refresh.
class TFormxzywy : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxzywy(QWidget *owner);

    // Empties the boxes (new mode).
    void ini();
    void prepareModify(Dataset &row);

    QLineEdit *Edit1;     // 姓名
    QLineEdit *Edit2;     // 联系电话
    QLineEdit *Edit3;     // 身份证号
    QLineEdit *Edit4;     // 住址
    QLineEdit *Edit5;     // 编号
    QPushButton *BitBtn3; // 生成编号
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

public slots:
    void BitBtn3Click(); // "生成编号"
    void BitBtn1Click(); // "保存"

private:
    int numberCount(const QString &bh);
    // The row whose key field (bh or iid) holds the value; the number of rows changed.
    int update(const QString &key, const QVariant &value);
    void refreshList();

    int m_iid = 0; // the row changed in modify mode
};
