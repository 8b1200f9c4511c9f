#pragma once

#include <QDialog>
#include <QStringList>

class Dataset;
struct ChosenParty;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct StatementSide;

// The slip of a receipt or payment of its own: one free ledger row per save, the summary
// phrase remembered. It stays open for the next entry after each save.
class SlipDialog : public QDialog
{
    Q_OBJECT
public:
    // `list` is the caller's list, shown again after each save.
    SlipDialog(QWidget *owner, const StatementSide &side, Dataset *list);

    QLineEdit *edjh, *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QComboBox *ComboBox5;
    QGroupBox *GroupBox1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *ini;

    void iniClick();     // hidden: a fresh slip, with a new number and today's date
    void BitBtn1Click(); // "保存"
    void BitBtn3Click(); // ">>>" beside the date: date picker
    void BitBtn4Click(); // "选择" beside the summary: summary phrases
    void BitBtn5Click(); // ">>>" beside the partner code: partner look-up

private:
    void buildControls();
    bool readInput(double *amount, QDate *date);
    void fillPartner(const ChosenParty &party);

    const StatementSide &m_side;
    Dataset *m_list;
    // Of this slip's saves since the last one that was known stored: a save pressed again
    // after a broken connection is never stored twice, and replaces what an earlier one stored.
    QStringList m_saveTokens;
};

// "新增收入": a receipt from a customer.
class TFormxzsr : public SlipDialog
{
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget *owner);
};

// "新增支出": a payment to a supplier.
class TFormxzzc : public SlipDialog
{
    Q_OBJECT
public:
    explicit TFormxzzc(QWidget *owner);
};
