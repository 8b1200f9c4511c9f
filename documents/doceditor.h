#pragma once

#include "docheader.h"

#include <QDialog>
#include <QHash>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

class Dataset;
class ListGrid;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Report;
class StatusPanels;
struct DocKind;
struct SaveOutcome;

// The editor of one document of any kind (stock-in, sales, requisition). A kind's editor
// derives from it, passes its DocKind, names its captions (setCaptions, setEntryCaptions), adds
// its own widgets, and implements the partner and goods look-ups and the entry line
// (entryLine). The boxes, the grid over the work lines, the totals and debts, the save, the
// printouts, the previous and next document, and the Excel import and export are the frame's
// and read the kind; the widgets carry the object names the windows are known by.
//
// The boxes by name (Enter moves along the arrows; chainEnter in doceditor.cpp):
//   header  Edit1 date (">>>" BitBtn12), Edit2 document number (read-only),
//           Edit21 partner code -> Enter or ">>>" BitBtn10: partner look-up,
//           Edit3 partner name -> Edit4 contact -> Edit16 phone -> Edit5 address -> Edit6,
//           Edit20 remark (stock-out: -> Edit6),
//           Edit17 debt before the document, Edit22 the document's amount (both read-only),
//           Edit57 paid (stock-in) or received (stock-out), Edit23 debt after it (read-only);
//           hidden: Edit9 order number, Edit19 contract, ComboBox4 salesman,
//           ComboBox1 warehouse, ComboBox5 settlement
//   line    Edit6 goods code -> Enter or ">>>" BitBtn11: goods look-up,
//           Edit7 goods name -> Edit8 model -> ComboBox3 unit -> Edit12 quantity
//           -> Edit13 price -> Edit14 amount -> Edit15 line remark -> BitBtn1 "输入完一行确定";
//           hidden batch boxes: Edit11 production date, eyxrq expiry, eph batch, epzwh approval
//           number, esfzx the goods' sfzx flag ("是" / "否")
//
// Tab goes the way Enter does, with each box's buttons beside it, then through the line
// buttons into the grid (whose cells the arrows and Enter move through), out of it to the paid
// box, the save button and the other command buttons, the reset last (routeTab). Read-only
// boxes are not on the way.
class DocEditorBase : public QDialog
{
    Q_OBJECT
public:
    DocEditorBase(const DocKind &kind, QWidget *parent);
    ~DocEditorBase() override;

    const DocKind &kind() const { return m_kind; }
    // The header in the boxes; an invalid date when the date box holds none.
    DocHeader header() const;
    // Puts a stored header into the boxes (the list's "修改", previous and next document).
    void showHeader(const DocHeader &stored);
    // Whether the document shown is the stored one of its number (loaded, not started here).
    bool isOwnVersion() const { return m_ownVersion; }
    void setOwnVersion(bool own) { m_ownVersion = own; }
    Dataset *grid() const { return m_grid; }
    // The work lines shown again with their totals (after the list filled them).
    void retotalShown();

public slots:
    virtual void iniClick();
    virtual void ini2Click();
    void comjeClick();
    void BitBtn1Click();  // "输入完一行确定"
    void BitBtn2Click();  // "重填一行"
    void BitBtn4Click();  // the kind's reset, "重填入库单" / "重填出库单"
    void BitBtn5Click();  // "打印预览"
    void BitBtn6Click();  // the kind's save, "保存整张入库单" / "保存整张单据"
    void BitBtn8Click();  // "报表设计"
    void BitBtn9Click();  // "返回"
    void BitBtn12Click(); // ">>>" beside the date: date picker
    void BitBtn13Click(); // "删除一行"
    void BitBtn16Click(); // "前一张"
    void BitBtn17Click(); // "后一张"
    void N1Click();
    void N4Click();
    void Excel1Click();
    void btnfhClick(); // hidden: the work lines split into printed pages
    void prtClick();
    virtual void BitBtn10Click() = 0; // partner look-up
    virtual void BitBtn11Click() = 0; // goods look-up

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The columns of a new line from the entry row; the boxes are checked and hold numbers.
    // The frame's line carries the goods, the numbers, the purchase price of the goods on file
    // and the hidden batch boxes; a kind adds or changes what it keeps besides.
    virtual QVariantHash entryLine();
    // "以往欠款总额" and the other debt boxes after a change; only with the paid box filled.
    virtual void refreshDebt(bool fillPaid);
    // The debt after as the box shows it: the debt before plus the amount less the payment.
    static QString debtAfterText(double before, double amount, double paid);
    // The previous or next document has no stored header: the boxes keep what they hold.
    virtual void showMissingHeader(const QString &number);

    void setCaptions(const QHash<QString, QString> &captions); // label text by box name
    // The entry row's captions and the grid's titles, the same for every kind but for the word
    // for its goods ("物料", "产品").
    void setEntryCaptions(const QString &goods);
    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QGroupBox *entryGroup() const { return m_entryGroup; }
    QGridLayout *headerLayout() const { return m_headerLayout; }

    // The Tab route over the frame's widgets and the kind's own, each of `own` right after the
    // frame's widget it sits beside ({"BitBtn10", "BitBtn7"}); a kind calls it once its own are
    // added.
    void routeTab(std::initializer_list<std::pair<const char *, const char *>> own = {});
    QString caption(const QString &name) const; // the label of a box
    void hideBox(const QString &name);          // with its label
    // The entry row added as a work line; false when a check stopped it (with its message).
    bool addLine();
    // The supplier or customer of the look-up's current row into the boxes, with the debt
    // before the document: the stored one while the editor holds its own stored document of
    // that partner, otherwise the partner's current debt.
    void takePartner(Dataset &row);
    // The goods of `goodsKind` matching the code box (code from its beginning, name, initials
    // or model anywhere) opened in qspcx; false, with the focus in the name box, when none does.
    bool offerGoods(const QString &goodsKind);
    // The date a hidden batch box holds, or a null date when it holds none.
    QVariant dateBox(const QString &name) const;
    // The goods picker over the goods qspcx holds, without the price column `hiddenColumn`:
    // one ticked goods goes into the entry row (takeGoods), several become work lines of
    // quantity 1 at once, all or none (goodsLine); choosing none is answered with a message.
    // `withEditing` offers new and changed goods in the picker.
    void pickGoods(bool withEditing, int hiddenColumn);
    // What the kind takes of a goods row for a line besides the goods themselves: at least its
    // price "dj", amount "je" and purchase price "jhdj". A kind whose goods come from another
    // picker keeps the frame's: nothing.
    virtual QVariantHash goodsLine(Dataset &row);
    // The goods row into the entry row at its price, quantity 1.
    virtual void takeGoods(Dataset &row);

    void reopenGrid();
    void retotal(bool intoAmountBox);
    // The boxes' numbers; false (with a message) when one is not a number.
    bool readNumber(const QString &box, const QString &what, double *value);
    void focusBox(const QString &name);

private:
    QLineEdit *addEdit(QGridLayout *layout, int row, int column, const QString &name,
                       bool readOnly = false);
    QComboBox *addCombo(QGridLayout *layout, int row, int column, const QString &name);
    QLineEdit *hiddenEdit(const QString &name);
    QComboBox *hiddenCombo(const QString &name);
    QPushButton *addButton(const QString &name, const QString &caption);
    void buildHeader();
    void buildEntryRow();
    void buildGrid();
    void buildCommands();
    void chainEnter();
    void attachPickerButton(const QString &box, const QString &button);
    void fillLists(bool newNumber, bool keepWork, const QStringList &kept);
    void fillCombo(QComboBox *box, const QString &sql, const QString &bz, const QString &column);
    void postLine(int column, bool clicked);
    void navigate(int step);
    bool checkForPrint(bool question);
    bool stageForPrint(bool preview);
    QString stageTrouble(bool preview); // why the lines could not be staged; empty when staged
    // The template the print settings choose; empty, with the reason in `trouble`, when none.
    QString chosenTemplate(QString *trouble) const;
    QString templateTrouble(); // loads the template; why it could not, empty when loaded
    bool loadTemplate();
    QString printSaved(); // why the saved document did not print; empty when it printed
    // What the operator learns of a committed save, and the fresh document when nothing failed.
    void afterSave(const DocHeader &shown, const SaveOutcome &saved);
    bool parsedDate(QDate *date);
    // The first empty box of the list shows its message.
    bool allFilled(std::span<const std::pair<const char *, QString>> checks);
    void zeroIfEmpty(std::initializer_list<const char *> boxes);
    // The paid box read; when it comes to no cent, as the save stores it, the kind's `question`
    // (if it has one) answered yes.
    bool paidAgreed(const QString &question);

    const DocKind &m_kind;
    Dataset *m_grid;
    bool m_ownVersion = false;
    QString m_storedVersion; // of the stored document the editor opened or saved
    // Tokens of this document's saves whose commit went unseen (the last one failed): a retry
    // finds the one that was stored instead of storing it again.
    QStringList m_saveTokens;
    QHash<QString, QLabel *> m_labels;
    QGridLayout *m_headerLayout = nullptr;
    QGroupBox *m_entryGroup = nullptr;
    ListGrid *m_gridView = nullptr;
    QObject *m_gridFocusOut = nullptr; // gone before the grid, which loses the focus as it dies
    StatusPanels *m_status = nullptr;
    QLabel *m_saveState = nullptr; // "已保存为…" once a save has committed
    Report *m_report = nullptr;
};
