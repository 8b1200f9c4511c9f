#pragma once

#include "core/mdiform.h"

class LookupList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The rights window: grants and revokes the functions of the main menu for one operator.
class Tyhsqglfm : public MdiForm
{
    Q_OBJECT
public:
    Tyhsqglfm();

    QComboBox *ComboBox1; // operator code
    QLineEdit *Edit1;     // its name
    LookupList *Look1;    // groups
    LookupList *look3;    // items of the current group
    LookupList *Look2;    // the operator's grants
    QLabel *Label1;
    QLabel *Label5;
    QLabel *Label2;
    QPushButton *SB1; // 授权
    QPushButton *sb2; // 全部授权
    QPushButton *SB3; // 撤消
    QPushButton *SB4; // 全部撤消
    QPushButton *BitBtn1;

public slots:
    void SB1Click();
    void sb2Click();
    void SB3Click();
    void SB4Click();
    void Look1DblClick();
    void look3DblClick();

protected:
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class List { None, Groups, Items, Grants };

    void buildControls();
    void FormShow();
    void trimFirstOperatorCode();
    void ComboBox1Change();
    void enterList(List list);
    void setGrantButtons(bool grant);
    QString chosenCode() const;
    bool refuseWithoutCode();
    bool refuseAdministrator();
    void grantGroup(bool withAllItems);
    void grantOnDoubleClick(bool withAllItems);
    void replaceGrant(const QString &function, const QString &caption);
    void loadGrants(const QString &sql, const QString &parameter);

    List m_entered = List::None;
};

extern Tyhsqglfm *yhsqglfm;
