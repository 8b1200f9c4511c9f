#pragma once

#include <QDialog>

class ListGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The basic settings window: value lists, company data and the workstation's print settings.
// Every change is written at once, to the server or to the settings file.
class TFormcssz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormcssz(QWidget *owner);

    QTabWidget *PageControl1;
    QComboBox *ComboBox1;  // list name
    QLineEdit *Edit23;     // entry
    QPushButton *BitBtn17; // 保存
    QPushButton *BitBtn18; // 删除
    QPushButton *BitBtn19; // 刷新所有
    QPushButton *BitBtn23; // 返回
    ListGrid *DBGrid5;
    QCheckBox *cbsavedy;
    QComboBox *cbws;
    QLineEdit *Edit24, *Edit25, *Edit26, *Edit27, *Edit28, *Edit29, *Edit30, *Edit31;
    QPushButton *BitBtn20; // 保存
    QPushButton *BitBtn21; // 返回

public slots:
    void ComboBox1Change();
    void BitBtn17Click(); // "保存"
    void BitBtn18Click(); // "删除"
    void BitBtn19Click(); // "刷新所有"
    void BitBtn20Click(); // "保存"
    void cbsavedyClick();
    void cbwsChange();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildListsPage();
    QWidget *buildCompanyPage();
    void FormShow();
    void showLists(const QString &sql, const QString &listName = QString());
    void saveTicked(const QString &setting);

    bool m_shown = false;
};
