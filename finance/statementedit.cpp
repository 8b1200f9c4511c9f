/*
 * Rewrites one line of a party's built statement on the workstation, then works out again, from
 * that party's stored rows alone, the amounts and balances of its opening, subtotal and total rows
 * and of its summary row in x_cwhzb. EditStatementLine finds the line's party, writes the edited
 * columns and hands the party code to Recompute, inside one local transaction committed only at
 * the end. Recompute reads every row of the party once, in iid order. It walks them in that order,
 * so each subtotal row takes the next month the lines show. A second pass then gives the total
 * rows and the summary the sums over all subtotals.
 */
#include "statementedit.h"

#include "statementside.h"
#include "statementtime.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/text/money.h"

#include <vector>

namespace {

// One stored x_cwmxb row as Recompute needs it; strdrq is the label that tells opening, subtotal
// and total rows from the others.
struct Row
{
    qint64 iid;
    StatementTime drq;
    QString strdrq;
    QString djh; // a document or return line's number, empty for other rows
    double je;
    double yfkje;
};

class Recompute
{
public:
    Recompute(Connection &local, const QString &khbh)
        : m_khbh(khbh), m_read(&local, QStringLiteral("qcxbd")),
          m_write(&local, QStringLiteral("qupbd"))
    {}

    void run()
    {
        readRows();
        // The opening stays a rounded amount, while sold and received are summed in whole cents so
        // the closing balance adds up without floating-point drift.
        double opening = 0;
        qint64 sold = 0;
        qint64 received = 0;
        const std::vector<StatementMonth> months = lineMonths();
        size_t month = 0;
        for (const Row &row : m_rows) {
            if (row.strdrq == StatementText::Opening) {
                // The opening balance is what the opening row owes less what it paid, e.g. je
                // 120.00 and yfkje 20.00 give 100.00.
                opening = Money::rounded(row.je - row.yfkje);
                setBalance(row.iid, opening);
            } else if (row.strdrq == StatementText::Subtotal) {
                // A statement without lines has one subtotal over nothing.
                MonthSubtotal subtotal(month < months.size()
                                           ? months[month++]
                                           : StatementMonth::of(QDate(), m_start, m_end));
                // The subtotal was made with this row's month, and every row of the party,
                // labelled or not, is handed to it.
                for (const Row &dated : m_rows) {
                    subtotal.addSold(dated.drq, dated.djh,
                                     dated.strdrq.endsWith(StatementText::ReturnSuffix), dated.je);
                    subtotal.addReceived(dated.drq, dated.yfkje);
                }
                update(QStringLiteral("update x_cwmxb set je= :je,yfkje= :yfkje where iid= :iid "),
                       {{QStringLiteral("je"), subtotal.sold()},
                        {QStringLiteral("yfkje"), subtotal.received()},
                        {QStringLiteral("iid"), row.iid}});
                // Sold adds up the subtotals' cents, so an edited line counts only through the
                // subtotal of its month.
                sold += subtotal.soldCents();
            } else if (row.strdrq != StatementText::Total) {
                // Every row that is not an opening, subtotal or total row counts its yfkje as
                // received.
                received += Money::cents(row.yfkje);
            }
        }
        // E.g. opening 100.00 (10000 cents), sold 25050 and received 5000 give 30050 cents, a
        // closing balance of 300.50.
        const double closing = Money::amount(Money::cents(opening) + sold - received);
        // A second pass, since a total row needs the sums of all the subtotals, which the first
        // pass only has once it ends.
        for (const Row &row : m_rows)
            if (row.strdrq == StatementText::Total) {
                update(QStringLiteral("update x_cwmxb set je= :je,yfkje= :yfkje where iid= :iid "),
                       {{QStringLiteral("je"), Money::amount(sold)},
                        {QStringLiteral("yfkje"), Money::amount(received)},
                        {QStringLiteral("iid"), row.iid}});
                setBalance(row.iid, closing);
            }
        // The surplus columns go back to null here, so the two updates that follow decide them
        // afresh.
        update(QStringLiteral("update x_cwhzb set sqje= :sqje,sqye=null,bqxsje= :bqxsje,bqfkje= "
                              ":bqfkje,bqjyje= :bqjyje,ye=null where khbh= :khbh "),
               {{QStringLiteral("sqje"), opening},
                {QStringLiteral("bqxsje"), Money::amount(sold)},
                {QStringLiteral("bqfkje"), Money::amount(received)},
                {QStringLiteral("bqjyje"), closing},
                {QStringLiteral("khbh"), m_khbh}});
        // A negative opening becomes a positive surplus: sqje -30 gives sqye 30 and sqje 0; the
        // next update does the same for the closing balance into ye.
        update(QStringLiteral("update x_cwhzb set  sqye=-sqje,sqje=0 where sqje< :t1 and khbh= "
                              ":khbh "),
               {{QStringLiteral("t1"), 0}, {QStringLiteral("khbh"), m_khbh}});
        update(QStringLiteral("update x_cwhzb set ye=-bqjyje,bqjyje=0 where bqjyje< :t1 and "
                              "khbh= :khbh "),
               {{QStringLiteral("t1"), 0}, {QStringLiteral("khbh"), m_khbh}});
    }

private:
    void readRows()
    {
        m_read.setSql(QStringLiteral("select * from x_cwmxb where khbh= :khbh order by iid "));
        m_read.setParameter(QStringLiteral("khbh"), m_khbh);
        m_read.open();
        // The period comes from the first row read; the line writer puts the same ksrq and jsrq on
        // each row of a party.
        m_start = StatementTime::of(m_read.field(QStringLiteral("ksrq")).asDateTime());
        m_end = StatementTime::periodEnd(m_read.field(QStringLiteral("jsrq")).asDateTime());
        for (m_read.first(); !m_read.eof(); m_read.next())
            m_rows.push_back({m_read.field(QStringLiteral("iid")).asLargeInt(),
                              StatementTime::of(m_read.field(QStringLiteral("drq")).asDateTime()),
                              m_read.field(QStringLiteral("strdrq")).asString(),
                              m_read.field(QStringLiteral("djh")).asString(),
                              m_read.field(QStringLiteral("je")).asFloat(),
                              m_read.field(QStringLiteral("yfkje")).asFloat()});
        m_read.close();
    }

    // The months of the lines, in the order the build closed them.
    std::vector<StatementMonth> lineMonths() const
    {
        std::vector<StatementMonth> months;
        for (const Row &row : m_rows) {
            // Only rows with a document number and a valid date are lines; lines in a row in one
            // month give one entry, e.g. Jan 3, Jan 9 and Feb 2 give two months.
            if (row.djh.isEmpty() || !row.drq.isValid())
                continue;
            const StatementMonth month = StatementMonth::of(row.drq.date, m_start, m_end);
            if (months.empty() || months.back().first != month.first)
                months.push_back(month);
        }
        return months;
    }

    // A balance below 0 shows as a surplus.
    void setBalance(qint64 iid, double balance)
    {
        // E.g. -15.00 stores qkje 0 and ye 15.00; 40.00 stores qkje 40.00 and ye null.
        update(QStringLiteral("update x_cwmxb set qkje= :qkje,ye= :ye where iid= :iid "),
               {{QStringLiteral("qkje"), balance < 0 ? 0.0 : balance},
                {QStringLiteral("ye"), balance < 0 ? QVariant(-balance) : QVariant()},
                {QStringLiteral("iid"), iid}});
    }

    void update(const QString &sql, const QList<QPair<QString, QVariant>> &params)
    {
        // The one write dataset serves every update; each call sets its text and binds its
        // parameters by name.
        m_write.setSql(sql);
        for (const auto &[name, value] : params)
            m_write.setParameter(name, value);
        m_write.execute();
    }

    QString m_khbh;
    Dataset m_read;
    Dataset m_write;
    StatementTime m_start;
    StatementTime m_end;
    std::vector<Row> m_rows;
};

} // namespace

void EditStatementLine(Connection &local, qint64 iid, const QVariant &je, const QVariant &yfkje,
                       const QVariant &qkje, const QString &bzsm)
{
    Dataset q(&local, QStringLiteral("qupbd"));
    Transaction transaction(local);
    // The party is read before the edit, as Recompute works over all of that party's rows.
    q.setSql(QStringLiteral("select khbh from x_cwmxb where iid= :iid "));
    q.setParameter(QStringLiteral("iid"), iid);
    q.open();
    const QString khbh = q.field(QStringLiteral("khbh")).asString();
    q.close();
    q.setSql(QStringLiteral(
        "update x_cwmxb set je= :je,yfkje= :yfkje,qkje= :qkje,bzsm= :bzsm where iid= :iid "));
    q.setParameter(QStringLiteral("je"), je);
    q.setParameter(QStringLiteral("yfkje"), yfkje);
    q.setParameter(QStringLiteral("qkje"), qkje);
    q.setParameter(QStringLiteral("bzsm"), bzsm);
    q.setParameter(QStringLiteral("iid"), iid);
    q.execute();
    // Recompute runs before the commit, so the edit and the new balances are committed together.
    Recompute(local, khbh).run();
    transaction.commit();
}
