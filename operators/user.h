#pragma once

#include "core/mdiform.h"

class ListGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

// The operator window: who may log in, with which password, operator ID, data scope and
// warehouse. The boxes hold one pending operator at a time, new or changed; "保存" writes it
// with the password asked for then, "取消" or a click on another row of the list drops it.
class Tuserfm : public MdiForm
{
    Q_OBJECT
public:
    Tuserfm();

    QLineEdit *DBEdit1;   // code
    QLineEdit *DBEdit2;   // name
    QLineEdit *DBEdit3;   // operator ID
    QComboBox *ComboBox1; // data scope
    QComboBox *ComboBox2; // warehouse, never shown
    ListGrid *DBGrid1;
    QPushButton *spSkinButton1;  // 新增
    QPushButton *spSkinButton2;  // 修改
    QPushButton *spSkinButton3;  // 删除
    QPushButton *spSkinButton4;  // 取消
    QPushButton *spSkinButton5;  // 保存
    QPushButton *spSkinButton6;  // 密码修改
    QPushButton *spSkinButton7;  // 返回
    QPushButton *spSkinButton8;  // 修改管理范围
    QPushButton *spSkinButton11; // 修改操作员姓名
    QAction *N1;                 // 密码修改, the window's right-click menu

public slots:
    void spSkinButton1Click();  // "新增"
    void spSkinButton2Click();  // "修改"
    void spSkinButton3Click();  // "删除"
    void spSkinButton4Click();  // "取消"
    void spSkinButton5Click();  // "保存"
    void spSkinButton6Click();  // "密码修改"
    void spSkinButton8Click();  // "修改管理范围"
    void spSkinButton11Click(); // "修改操作员姓名"
    void DBGrid1CellClick();

protected:
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Pending { None, New, Changed };

    void buildControls();
    bool gridKey(QEvent *event);
    void FormShow();
    void lockCode();
    void setNameAndCodeWritable(bool writable);
    void boxEdited();
    void showCurrentRow();
    void discard();
    void reload();
    void refuseBox(QLineEdit *box, const QString &message);
    bool usedByAnother(const QString &sql, const QString &parameter, const QString &value);
    QString pendingCode() const; // the stored code of a changed row, none for a new one
    bool locateChangedRow();
    void writePending(const QString &password);

    Pending m_pending = Pending::None;
    QString m_changedKey; // the stored code of the row being changed
    bool m_loading = false;
};

extern Tuserfm *userfm;
