#include "core/dbware.h"
#include "documents/pickers.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "tests/support/grantedmenu.h"
#include "tests/support/programfixture.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

class TestPickers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<ProgramFixture>(); }

    void cleanup() { m_program.reset(); }

    void editingNeedsTheRight_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("granted");
        const std::pair<const char *, const char *> pickers[] = {
            {"supplier", "s_gysgl"}, {"customer", "s_khgl"}, {"goods", "s_spsz"}};
        for (const auto &[picker, right] : pickers)
            for (const bool granted : {true, false})
                QTest::addRow("%s %s", picker, granted ? "granted" : "denied")
                    << QString::fromLatin1(picker) << QString::fromLatin1(right) << granted;
    }

    // "新增" and "修改" of the document editors' pickers open the master-data editors, so they
    // are offered only with the right of that data's management window; the rights of the
    // other management windows do not stand in for it.
    void editingNeedsTheRight()
    {
        QFETCH(QString, picker);
        QFETCH(QString, right);
        QFETCH(bool, granted);
        QStringList others{QStringLiteral("s_gysgl"), QStringLiteral("s_khgl"),
                           QStringLiteral("s_spsz")};
        others.removeOne(right);
        const GrantedMenu menu(granted ? others + QStringList{right} : others,
                               granted ? QStringList() : QStringList{right});
        bool add = !granted;
        bool modify = !granted;
        m_program->script.runModal = [&add, &modify](QDialog *d) {
            auto *shown = qobject_cast<CategoryPicker *>(d);
            add = !shown->addButton()->isHidden();
            modify = !shown->modifyButton()->isHidden();
            return 7;
        };
        if (picker == QLatin1String("goods")) {
            Dataset *goods = dbhouse->qspcx;
            goods->close();
            goods->setSql(QStringLiteral("select * from dd_spmcb"));
            goods->open();
            bool chosen = true;
            PickGoods(nullptr, true, TFormdcspqmv::SalesPriceColumn, &chosen);
            QVERIFY(!chosen);
        } else {
            const bool customer = picker == QLatin1String("customer");
            PartnerPicker::offerAll(customer ? PartnerSide::customer() : PartnerSide::supplier(),
                                    true);
            QVERIFY(!(customer ? PickCustomer(nullptr, true) : PickSupplier(nullptr, true)));
        }
        QCOMPARE(add, granted);
        QCOMPARE(modify, granted);
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
