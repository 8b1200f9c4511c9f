#pragma once

#include <QByteArray>
#include <QDialog>

class Dataset;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The goods editor, the only writer of goods rows. The caller creates it, calls iniClick(),
// prepares a mode, shows it modally and frees it.
//
// New mode (prepareNew): the code is editable and "自动生成编号" enabled; the goods goes into the
// category the four labels name. After each new goods the editor stays open, cleared, in the
// same category and with the same picture. Modify mode (prepareModify): the boxes and the
// picture come from the goods row; the code is fixed; a save closes the editor.
//
// One save is one transaction: the value lists, the goods row, a material's stock row and the
// picture are written together or not at all. Afterwards the shared goods list "qspcx" is
// refreshed, so the goods list and the goods picker show the change.
class TFormxzsp : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxzsp(QWidget *owner);

    void iniClick(); // reset
    void prepareNew(const QString &nodeCaption, const QString &nodeIndex,
                    const QString &parentCaption, const QString &parentIndex);
    void prepareModify(Dataset &goods); // from its current row

    // The picture the editor holds, as JPEG bytes: shown in Image1 and stored with the next
    // save. Bytes that do not decode as a picture are refused (false).
    bool setPicture(const QByteArray &jpeg);
    QByteArray picture() const { return m_picture; }

    void SpeedButton1Click();
    void Edit2Change();
    void BitBtn8Click(); // 拍照
    void BitBtn4Click(); // 选择照片
    void BitBtn1Click(); // "保存"

    QLabel *Label15;
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentCaption;
    QLabel *lblParentIndex;
    QLineEdit *Edit1;     // 编号
    QLineEdit *Edit2;     // 名称
    QLineEdit *Edit3;     // 型号规格
    QLineEdit *Edit4;     // 进货价
    QLineEdit *Edit5;     // 销售价
    QLineEdit *Edit14;    // 拼音助记符
    QComboBox *ComboBox1; // 单位
    QComboBox *ComboBox4; // 物料还是产品
    QPlainTextEdit *Memo1;
    QLabel *Image1;
    QPushButton *SpeedButton1; // 自动生成编号
    QPushButton *BitBtn8;      // 拍照
    QPushButton *BitBtn4;      // 选择照片
    QPushButton *BitBtn1;      // 保存
    QPushButton *BitBtn2;      // 返回
    QPushButton *ini;

    // Held without being shown.
    QLineEdit *ezdbh;
    QLineEdit *Edit6;     // production date
    QComboBox *ComboBox2; // shelf-life length
    QComboBox *ComboBox3; // shelf-life unit
    QLineEdit *Edit7;     // pieces per box
    QLineEdit *Edit8;     // wholesale price per box
    QLineEdit *Edit9;     // purchase price per box
    QLineEdit *Edit10;    // retail price
    QLineEdit *Edit11;    // retail price per box
    QLineEdit *Edit12;    // tax rate
    QLineEdit *Edit13;    // member price
    QComboBox *cbpzwh;    // approval number
    QComboBox *cbcd;      // manufacturer

private:
    struct Values;
    void buildControls();
    void layoutControls();
    bool checkRequired();
    void applyDefaults();
    bool readValues(Values &values);
    enum class Saved { Done, CodeTaken, Gone, CategoryGone };
    Saved save(const Values &values, bool update);

    QByteArray m_picture;
    bool m_modifying = false; // over a stored goods, which a save never inserts anew
};
