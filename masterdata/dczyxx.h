#pragma once

#include <QDialog>

class ListGrid;
class QLineEdit;
class QPushButton;

// The summary-phrase picker. The caller fills the shared dataset "qcwzy" with
// SearchSummaryPhrases(its current summary text), creates the picker with itself as owner,
// runs it through Prompt::execModal and, on 6, takes `zymc` of the current row of "qcwzy".
// "选择", Enter and a double click on a listed phrase end it with 6, "返回" with 7; "删除"
// removes the current phrase after a question.
class TFormdczyxx : public QDialog
{
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget *owner);
    ~TFormdczyxx() override;

    ListGrid *DBGrid1;
    QLineEdit *Edit1;
    QPushButton *spSkinButton1; // 查询
    QPushButton *BitBtn1;       // 选择
    QPushButton *BitBtn2;       // 返回
    QPushButton *BitBtn3;       // 删除

    void spSkinButton1Click(); // "查询"
    void BitBtn3Click();       // "删除"

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool hasRows() const;
};

extern TFormdczyxx *Formdczyxx;

// Lists the phrases containing the text, in phrase order ("%" and "_" are wildcards).
void SearchSummaryPhrases(const QString &text);

// Stores a summary text as a phrase unless it is stored already (also when another
// workstation stores it at the same moment). An empty text is no phrase.
void AddSummaryPhrase(const QString &zymc);
