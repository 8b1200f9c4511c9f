#pragma once

#include "categorypicker.h"
#include "partnerside.h"

// The supplier picker "供货商信息" and the customer picker "客户资料查询", both over the shared
// dataset qkhcx. A caller (the stock-in, sales and requisition editors, the lists and queries
// that filter by partner, the finance windows):
//
//   PartnerPicker::offerMatching(PartnerSide::supplier(), typedText, true); // or offerAll
//   TFormdcgysqmv picker(this);                                           // TFormdckhqmv
//   picker.offerEditing();  // "新增", "修改" for "先添加…", with the side's right
//   if (Prompt::execModal(&picker) == Prompt::Yes)
//       ... the code, name, lxr, lxdh, ljqkje ... of the current row of dbhouse->qkhcx ...
//
// Showing the picker keeps the caller's rows; "查询" replaces them by the partners whose code,
// name or initials (for customers also phone) begin with the text, with their debt ljqkje;
// a click on a category by that category's partners. "新增" and "修改" open the partner editor;
// the customer editor refreshes qkhcx and so this grid, the supplier editor does not.
class PartnerPicker : public CategoryPicker
{
    Q_OBJECT
public:
    PartnerPicker(const PartnerSide &side, QWidget *owner);

    const PartnerSide &side() const { return m_side; }

    // The caller's fills of qkhcx, opened, by name, a page at a time: the partners whose code,
    // name or initials begin with the text, those whose code begins with it or whose name or
    // initials hold it, or all of them; with the debt column ljqkje when asked.
    static void offerMatching(const PartnerSide &side, const QString &text, bool withDebt);
    static void offerContaining(const PartnerSide &side, const QString &text, bool withDebt);
    static void offerAll(const PartnerSide &side, bool withDebt);

    QPushButton *BitBtn3; // 查询
    QPushButton *BitBtn1; // 选择
    QPushButton *BitBtn2; // 取消
    QPushButton *BitBtn4; // 新增, hidden
    QPushButton *BitBtn5; // 修改, hidden
    QPushButton *BitBtn6; // 返回, hidden

protected:
    void search() override;
    void addClicked() override;
    void modifyClicked() override;

private:
    const PartnerSide &m_side;
};

class TFormdcgysqmv : public PartnerPicker
{
    Q_OBJECT
public:
    explicit TFormdcgysqmv(QWidget *owner);
    ~TFormdcgysqmv() override;
};

class TFormdckhqmv : public PartnerPicker
{
    Q_OBJECT
public:
    explicit TFormdckhqmv(QWidget *owner);
    ~TFormdckhqmv() override;
};

// The picker being shown, while it lives.
extern TFormdcgysqmv *Formdcgysqmv;
extern TFormdckhqmv *Formdckhqmv;
