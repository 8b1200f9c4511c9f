#pragma once

#include "categorylist.h"
#include "partnerside.h"

class QAction;

// The supplier list and the customer list: the partners beside their category tree, added and
// changed through the partner editor. A window of a side plugs in as
//
//   TFormgysgl::TFormgysgl() : PartnerListForm(Formgysgl, PartnerSide::supplier())
//   {
//       ...its own buttons...
//       arrangeCommands({BitBtn9, BitBtn1, ...});
//       showWindow();
//   }
class PartnerListForm : public CategoryListForm
{
    Q_OBJECT
public:
    QPushButton *BitBtn9; // 新增, 新增客户
    QPushButton *BitBtn1; // 修改, 修改客户

    const PartnerSide &side() const { return m_side; }

    void BitBtn9Click(); // "新增" / "新增客户"
    void BitBtn1Click(); // "修改" / "修改客户"

protected:
    template <class T>
    PartnerListForm(T *&instance, const PartnerSide &side)
        : CategoryListForm(instance, side.listCaption, setupOf(side)), m_side(side)
    {
        addPartnerCommands();
    }

    // An item of the grid's right-click menu.
    QAction *gridAction(const char *name, const QString &caption, std::function<void()> action);

private:
    static CategoryListSetup setupOf(const PartnerSide &side);
    void addPartnerCommands();

    const PartnerSide &m_side;
};
