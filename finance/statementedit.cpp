#include "statementedit.h"

#include "statementside.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <vector>

namespace {

struct Row
{
    qint64 iid;
    QDateTime drq;
    QString strdrq;
    bool isLine; // a document or return line
    double je;
    double yfkje;
};

struct Range
{
    QDateTime a;
    QDateTime b;
    bool contains(const QDateTime &d) const { return d.isValid() && d >= a && d <= b; }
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
        double opening = 0;
        double sold = 0;
        double received = 0;
        std::vector<Range> months = lineMonths();
        size_t month = 0;
        for (const Row &row : m_rows) {
            if (row.strdrq == StatementText::Opening) {
                opening = cents(row.je - row.yfkje);
                setBalance(row.iid, opening);
            } else if (row.strdrq == StatementText::Subtotal) {
                // A statement without lines has one subtotal over nothing.
                const Range range =
                    month < months.size() ? months[month++] : Range{m_start, m_start.addDays(-1)};
                double je = 0;
                double yfkje = 0;
                for (const Row &dated : m_rows)
                    if (range.contains(dated.drq)) {
                        je += dated.je;
                        yfkje += dated.yfkje;
                    }
                update(QStringLiteral("update x_cwmxb set je= :je,yfkje= :yfkje where iid= :iid "),
                       {{QStringLiteral("je"), cents(je)},
                        {QStringLiteral("yfkje"), cents(yfkje)},
                        {QStringLiteral("iid"), row.iid}});
                sold += cents(je);
            } else if (row.strdrq != StatementText::Total) {
                received += row.yfkje;
            }
        }
        sold = cents(sold);
        received = cents(received);
        const double closing = cents(opening + sold - received);
        for (const Row &row : m_rows)
            if (row.strdrq == StatementText::Total) {
                update(QStringLiteral("update x_cwmxb set je= :je,yfkje= :yfkje where iid= :iid "),
                       {{QStringLiteral("je"), sold},
                        {QStringLiteral("yfkje"), received},
                        {QStringLiteral("iid"), row.iid}});
                setBalance(row.iid, closing);
            }
        update(QStringLiteral("update x_cwhzb set sqje= :sqje,sqye=null,bqxsje= :bqxsje,bqfkje= "
                              ":bqfkje,bqjyje= :bqjyje,ye=null where khbh= :khbh "),
               {{QStringLiteral("sqje"), opening},
                {QStringLiteral("bqxsje"), sold},
                {QStringLiteral("bqfkje"), received},
                {QStringLiteral("bqjyje"), closing},
                {QStringLiteral("khbh"), m_khbh}});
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
        m_start = m_read.field(QStringLiteral("ksrq")).asDateTime();
        m_end = m_read.field(QStringLiteral("jsrq")).asDateTime();
        for (m_read.first(); !m_read.eof(); m_read.next())
            m_rows.push_back({m_read.field(QStringLiteral("iid")).asLargeInt(),
                              m_read.field(QStringLiteral("drq")).asDateTime(),
                              m_read.field(QStringLiteral("strdrq")).asString(),
                              !m_read.field(QStringLiteral("djh")).asString().isEmpty(),
                              m_read.field(QStringLiteral("je")).asFloat(),
                              m_read.field(QStringLiteral("yfkje")).asFloat()});
        m_read.close();
    }

    // The month ranges of the lines, in the order the build closed them.
    std::vector<Range> lineMonths() const
    {
        std::vector<Range> months;
        for (const Row &row : m_rows) {
            if (!row.isLine || !row.drq.isValid())
                continue;
            const QDate d = row.drq.date();
            Range range{QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)),
                        QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(0, 0))};
            range.a = std::max(range.a, m_start);
            range.b = std::min(range.b, m_end);
            if (months.empty() || months.back().a != range.a)
                months.push_back(range);
        }
        return months;
    }

    // A balance below 0 shows as a surplus.
    void setBalance(qint64 iid, double balance)
    {
        update(QStringLiteral("update x_cwmxb set qkje= :qkje,ye= :ye where iid= :iid "),
               {{QStringLiteral("qkje"), balance < 0 ? 0.0 : balance},
                {QStringLiteral("ye"), balance < 0 ? QVariant(-balance) : QVariant()},
                {QStringLiteral("iid"), iid}});
    }

    void update(const QString &sql, const QList<QPair<QString, QVariant>> &params)
    {
        m_write.setSql(sql);
        for (const auto &[name, value] : params)
            m_write.setParameter(name, value);
        m_write.execute();
    }

    QString m_khbh;
    Dataset m_read;
    Dataset m_write;
    QDateTime m_start;
    QDateTime m_end;
    std::vector<Row> m_rows;
};

} // namespace

void EditStatementLine(Connection &local, qint64 iid, const QVariant &je, const QVariant &yfkje,
                       const QVariant &qkje, const QString &bzsm)
{
    Dataset q(&local, QStringLiteral("qupbd"));
    Transaction transaction(local);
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
    Recompute(local, khbh).run();
    transaction.commit();
}
