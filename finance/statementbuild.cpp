#include "statementbuild.h"

#include "core/dbware.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"

#include <algorithm>

namespace {

constexpr int OpeningDays = -3650;
constexpr int OrphanDays = 3000;
constexpr int LateDays = 3635;
constexpr int TotalDays = 3640;

std::optional<double> negated(const std::optional<double> &value)
{
    return value ? std::optional<double>(-*value) : value;
}

// The sort key of a dated row: its day, whatever its time of day, so that the rows of a day
// keep the order they were written in and a month's subtotal follows every row of its last day.
StatementTime dayOf(const StatementTime &date)
{
    return StatementTime::dayStart(date.date);
}

// Statements of the build that run once per party.
std::unique_ptr<Statement> prepared(Connection &connection, const QString &sql)
{
    return std::make_unique<Statement>(connection, sql);
}

std::optional<QDateTime> readDate(const QString &text, const QString &emptyMessage,
                                  const QString &badMessage, QString *problem)
{
    if (text.trimmed().isEmpty()) {
        *problem = emptyMessage;
        return std::nullopt;
    }
    bool ok = false;
    const QDateTime value = ValueText::toDateTime(text, &ok);
    if (!ok) {
        *problem = badMessage;
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<StatementPeriod> StatementPeriod::read(const QString &start, const QString &end,
                                                     QString *problem)
{
    const std::optional<QDateTime> from =
        readDate(start, QStringLiteral("账期开始日期不能为空！"),
                 QStringLiteral("账期开始日期不是有效的日期！"), problem);
    if (!from)
        return std::nullopt;
    const std::optional<QDateTime> to =
        readDate(end, QStringLiteral("账期截止日期不能为空！"),
                 QStringLiteral("账期截止日期不是有效的日期！"), problem);
    if (!to)
        return std::nullopt;
    // An end before the start gives the balance brought forward alone.
    return StatementPeriod{*from, *to};
}

StatementBuild::StatementBuild(Side side, Connection &server, Connection &local, const QDate &today)
    : m_side(StatementSide::of(side)), m_server(server), m_local(local), m_today(today),
      m_read(std::make_unique<Dataset>(&server, QStringLiteral("qsum"))),
      m_salesBefore(prepared(server, QStringLiteral("select sum(je) as expr1001 from %1 where "
                                                    "khbh= :khbh and drq< :rq0 ")
                                         .arg(m_side.headerTable))),
      m_returnsBefore(prepared(server, QStringLiteral("select sum(je) as expr1001 from %1 where "
                                                      "khbh= :khbh and drq< :rq0 ")
                                           .arg(m_side.returnHeaderTable))),
      m_receivedBefore(prepared(
          server, QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where khbh= :khbh and "
                                 "djrq< :rq0 and bz= :bz "))),
      m_lineRead(prepared(server, QStringLiteral("select * from %1 where khbh= :khbh and drq>= "
                                                 ":rq0 and drq<= :rq1 order by drq,%2,iid")
                                      .arg(m_side.lineTable, m_side.numberColumn))),
      m_returnRead(prepared(server, QStringLiteral("select * from %1 where khbh= :khbh and drq>= "
                                                   ":rq0 and drq<= :rq1 order by drq,%2")
                                        .arg(m_side.returnLineTable, m_side.numberColumn))),
      m_ledgerRead(prepared(
          server, QStringLiteral("select iid,zddh,djrq,hkje,zy from dd_hkb where khbh= :khbh and "
                                 "bz= :bz and djrq>= :rq0 and djrq<= :rq1 order by zddh"))),
      m_summary(prepared(
          local, QStringLiteral("insert into x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,"
                                "bqxsje,bqfkje,bqjyje,dzrq,zdr,zdjh,bzsm) values(:khbh,:khmc,:lxr,"
                                ":lxdh,:czhm,:ksrq,:jsrq,:sqje,:bqxsje,:bqfkje,:bqjyje,:dzrq,:zdr,"
                                ":zdjh,:bzsm)"))),
      m_lines(local)
{
    // Of the lines' many columns, the statement takes these.
    const QStringList columns{QStringLiteral("drq"),  m_side.numberColumn,  QStringLiteral("spmc"),
                              QStringLiteral("xhgg"), QStringLiteral("dw"), QStringLiteral("sl"),
                              QStringLiteral("dj"),   QStringLiteral("je")};
    m_lineRead->keepColumns(columns);
    m_returnRead->keepColumns(columns);
}

StatementBuild::~StatementBuild() = default;

void StatementBuild::buildOne(const QString &code, const QString &name,
                              const StatementPeriod &period)
{
    setPeriod(period);
    report(100, 10);
    StatementParty party{code, name, QString(), QString()};
    m_read->close();
    m_read->setSql(
        QStringLiteral("select * from %1 where %2= :%2 ").arg(m_side.partyTable, m_side.partyCode));
    m_read->setParameter(m_side.partyCode, code);
    m_read->open();
    if (!m_read->isEmpty()) {
        party.contact = m_read->field(QStringLiteral("lxr")).asString();
        party.phone = m_read->field(QStringLiteral("lxdh")).asString();
    }
    m_read->close();

    Transaction transaction(m_local);
    emptyTables();
    report(100, 20);
    buildParty(party, false, nullptr);
    transaction.commit();
    report(100, 0);
}

void StatementBuild::buildAll(const StatementPeriod &period)
{
    setPeriod(period);
    std::vector<StatementParty> parties;
    m_read->close();
    m_read->setSql(
        QStringLiteral("select * from %1 order by %2 ").arg(m_side.partyTable, m_side.partyCode));
    m_read->open();
    for (m_read->first(); !m_read->eof(); m_read->next())
        parties.push_back({m_read->field(m_side.partyCode).asString(),
                           m_read->field(m_side.partyName).asString(),
                           m_read->field(QStringLiteral("lxr")).asString(),
                           m_read->field(QStringLiteral("lxdh")).asString()});
    m_read->close();

    Transaction transaction(m_local);
    emptyTables();
    report(100, 0);
    for (size_t i = 0; i < parties.size(); ++i) {
        report(100, 20);
        buildParty(parties[i], true, i + 1 < parties.size() ? &parties[i + 1] : nullptr);
    }
    transaction.commit();
    report(100, 0);
}

void StatementBuild::setPeriod(const StatementPeriod &period)
{
    m_period = period;
    m_start = StatementTime::of(period.start);
    m_end = StatementTime::periodEnd(period.end);
    m_until = QDateTime(m_end.date, m_end.time);
}

void StatementBuild::emptyTables()
{
    m_lines.clear();
    Statement(m_local, QStringLiteral("delete from x_cwmxb ")).exec();
    Statement(m_local, QStringLiteral("delete from x_cwhzb ")).exec();
}

void StatementBuild::buildParty(const StatementParty &party, bool allParties,
                                const StatementParty *next)
{
    m_party = party;
    m_lines.setParty(party.code, party.name, m_period.start, m_period.end);
    m_amounts.clear();
    m_monthFirst = 0;
    m_subtotals = 0;
    m_received = 0;

    // The lines first: they may be on their way already.
    const std::vector<LineRow> lines = readLines();

    // Balance brought forward.
    const double sales = cents(serverSum(*m_salesBefore)) - cents(serverSum(*m_returnsBefore));
    report(100, 70);
    m_receivedBefore->bind(QStringLiteral("bz"), m_side.ledgerKind);
    const double received = cents(serverSum(*m_receivedBefore));
    report(100, 90);
    // Rounded, so that a settled party never counts as owing a residue.
    const double opening = cents(sales - received);
    m_lines.add({.strdrq = StatementText::Opening,
                 .je = sales,
                 .yfkje = received,
                 .qkje = opening,
                 .pxdrq = fromToday(OpeningDays)});
    report(100, 100);
    if (opening < 0)
        moveSurplus(StatementText::Opening);
    const double openingSurplus = opening < 0 ? -opening : 0;

    readLedger();
    // The server reads the next party's lines while this party's are written.
    if (next)
        askLines(next->code);

    // Document and return lines in date order, each month closed by the first row of a later
    // month. Returns walk with the lines, so that each counts in its own month's subtotal.
    report(static_cast<int>(lines.size()), 0);
    StatementTime last;
    for (const LineRow &line : lines) {
        step();
        if (last.isValid() && (last.date.year() != line.drq.date.year() ||
                               last.date.month() != line.drq.date.month()))
            closeMonth(last);
        const QString strdrq = ValueText::dateTime(line.drq.date, line.drq.time);
        m_lines.add({.drq = line.drq,
                     .strdrq = line.isReturn ? strdrq + StatementText::ReturnSuffix : strdrq,
                     .djh = line.number,
                     .spmc = line.spmc,
                     .xhgg = line.xhgg,
                     .dw = line.dw,
                     .sl = line.isReturn ? negated(line.sl) : line.sl,
                     .dj = line.dj,
                     .je = line.isReturn ? negated(line.je) : line.je,
                     .pxdrq = dayOf(line.drq)});
        m_amounts.emplace_back(line.drq, line.je ? (line.isReturn ? -*line.je : *line.je) : 0.0);
        last = line.drq;
    }
    report(100, 0);

    // Receipts dated before the last month with lines stand in months without lines.
    const StatementMonth lastMonth = StatementMonth::of(last.date, m_start, m_end);
    placeReceipts(m_start, lastMonth.first, false, fromToday(OrphanDays), true, allParties);
    placeReceipts(lastMonth.first, lastMonth.last, true, StatementTime(), false, false);
    placeReceipts(m_start, m_end, true, fromToday(LateDays), false, allParties);
    m_subtotals += insertSubtotal(lastMonth, StatementTime::dayStart(m_end.date));
    report(100, 70);

    const double sold = cents(m_subtotals);
    const double paid = cents(m_received);
    const double owing = cents(std::max(opening, 0.0) + sold - paid - openingSurplus);
    m_lines.add({.strdrq = StatementText::Total,
                 .je = sold,
                 .yfkje = paid,
                 .qkje = owing,
                 .pxdrq = fromToday(TotalDays)});
    if (owing < 0)
        moveSurplus(StatementText::Total);
    m_lines.flush();

    const double closing = cents(opening + sold - paid);
    m_summary->bind(QStringLiteral("khbh"), m_party.code)
        .bind(QStringLiteral("khmc"), m_party.name)
        .bind(QStringLiteral("lxr"), m_party.contact)
        .bind(QStringLiteral("lxdh"), m_party.phone)
        .bind(QStringLiteral("czhm"), QString())
        .bind(QStringLiteral("ksrq"), m_period.start)
        .bind(QStringLiteral("jsrq"), m_period.end)
        .bind(QStringLiteral("sqje"), opening)
        .bind(QStringLiteral("bqxsje"), sold)
        .bind(QStringLiteral("bqfkje"), paid)
        .bind(QStringLiteral("bqjyje"), closing)
        .bind(QStringLiteral("dzrq"), QDateTime(m_today, QTime(0, 0)))
        .bind(QStringLiteral("zdr"), OperatorName)
        .bind(QStringLiteral("zdjh"), QString())
        .bind(QStringLiteral("bzsm"), QString())
        .exec();
    // A negative balance shows as a surplus; the moves find nothing to move otherwise.
    const std::pair<bool, const char *> moves[] = {
        {opening < 0, "update x_cwhzb set  sqye=-sqje,sqje=0 where sqje< :t1 and khbh= :khbh "},
        {closing < 0, "update x_cwhzb set ye=-bqjyje,bqjyje=0 where bqjyje< :t1 and khbh= :khbh "}};
    for (const auto &[needed, move] : moves)
        if (needed)
            Statement(m_local, QString::fromUtf8(move))
                .bind(QStringLiteral("t1"), 0)
                .bind(QStringLiteral("khbh"), m_party.code)
                .exec();
}

double StatementBuild::serverSum(Statement &sum)
{
    sum.bind(QStringLiteral("khbh"), m_party.code).bind(QStringLiteral("rq0"), m_period.start);
    return sum.scalar().toDouble();
}

void StatementBuild::bindLines(Statement &read, const QString &code)
{
    read.bind(QStringLiteral("khbh"), code)
        .bind(QStringLiteral("rq0"), m_period.start)
        .bind(QStringLiteral("rq1"), m_until);
}

void StatementBuild::askLines(const QString &code)
{
    bindLines(*m_lineRead, code);
    m_lineRead->send();
    m_linesAsked = code;
}

void StatementBuild::readLines(Statement &read, bool isReturn, std::vector<LineRow> *rows)
{
    read.exec();
    const int drq = read.column(QStringLiteral("drq"));
    const int number = read.column(m_side.numberColumn);
    const int spmc = read.column(QStringLiteral("spmc"));
    const int xhgg = read.column(QStringLiteral("xhgg"));
    const int dw = read.column(QStringLiteral("dw"));
    const int sl = read.column(QStringLiteral("sl"));
    const int dj = read.column(QStringLiteral("dj"));
    const int je = read.column(QStringLiteral("je"));
    auto amount = [&read](int column) {
        return read.isNull(column) ? std::nullopt : std::optional<double>(read.number(column));
    };
    while (read.next()) {
        LineRow row{{},         read.text(number), read.text(spmc), read.text(xhgg), read.text(dw),
                    amount(sl), amount(dj),        amount(je),      isReturn};
        read.dateTime(drq, &row.drq.date, &row.drq.time);
        rows->push_back(std::move(row));
    }
}

std::vector<StatementBuild::LineRow> StatementBuild::readLines()
{
    if (m_linesAsked != m_party.code)
        askLines(m_party.code);
    m_linesAsked.clear();
    std::vector<LineRow> lines;
    readLines(*m_lineRead, false, &lines);
    bindLines(*m_returnRead, m_party.code);
    std::vector<LineRow> returns;
    readLines(*m_returnRead, true, &returns);
    // On one day the document lines come before the returns.
    std::vector<LineRow> merged;
    merged.reserve(lines.size() + returns.size());
    std::merge(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()),
               std::make_move_iterator(returns.begin()), std::make_move_iterator(returns.end()),
               std::back_inserter(merged),
               [](const LineRow &a, const LineRow &b) { return a.drq < b.drq; });
    return merged;
}

void StatementBuild::readLedger()
{
    m_ledger.clear();
    Statement &ledger = *m_ledgerRead;
    ledger.bind(QStringLiteral("khbh"), m_party.code)
        .bind(QStringLiteral("bz"), m_side.ledgerKind)
        .bind(QStringLiteral("rq0"), m_period.start)
        .bind(QStringLiteral("rq1"), m_until)
        .exec();
    const int djrq = ledger.column(QStringLiteral("djrq"));
    const int hkje = ledger.column(QStringLiteral("hkje"));
    const int zy = ledger.column(QStringLiteral("zy"));
    while (ledger.next()) {
        LedgerRow row{{}, ledger.number(hkje), ledger.text(zy), false};
        ledger.dateTime(djrq, &row.djrq.date, &row.djrq.time);
        m_ledger.push_back(std::move(row));
    }
}

void StatementBuild::closeMonth(const StatementTime &d)
{
    const StatementMonth month = StatementMonth::of(d.date, m_start, m_end);
    placeReceipts(month.first, month.last, true, StatementTime(), false, false);
    m_subtotals += insertSubtotal(month, StatementTime::dayStart(month.last.date));
}

void StatementBuild::placeReceipts(const StatementTime &from, const StatementTime &to,
                                   bool toIncluded, const StatementTime &sortKey, bool orphans,
                                   bool stepEach)
{
    std::vector<LedgerRow *> rows;
    for (LedgerRow &row : m_ledger)
        if (!row.placed && row.djrq >= from && (toIncluded ? row.djrq <= to : row.djrq < to))
            rows.push_back(&row);
    if (orphans)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const LedgerRow *a, const LedgerRow *b) { return a->djrq < b->djrq; });
    if (stepEach)
        report(static_cast<int>(rows.size()), 0);
    for (LedgerRow *row : rows) {
        if (stepEach)
            step();
        const double amount = cents(row->hkje);
        m_lines.add({.drq = row->djrq,
                     .strdrq = ValueText::dateTime(row->djrq.date, row->djrq.time),
                     .spmc = orphans ? m_side.orphanLabel : m_side.receiptLabel,
                     .yfkje = amount,
                     .bzsm = orphans ? row->zy + QLatin1Char('(') + StatementText::OrphanRemark +
                                           QLatin1Char(')')
                                     : row->zy,
                     .pxdrq = sortKey.isValid() ? sortKey : dayOf(row->djrq)});
        row->placed = true;
        m_received += amount;
    }
}

double StatementBuild::insertSubtotal(const StatementMonth &month, const StatementTime &sortKey)
{
    MonthSubtotal subtotal(month);
    // The lines come in date order and each month is closed once, so the earlier months' lines
    // all lie before the month.
    for (size_t i = m_monthFirst; i < m_amounts.size(); ++i)
        subtotal.addSold(m_amounts[i].first, m_amounts[i].second);
    m_monthFirst = m_amounts.size();
    report(100, 30);
    // Every ledger row of the month, placed in it or not.
    for (const LedgerRow &row : m_ledger)
        subtotal.addReceived(row.djrq, row.hkje);
    m_lines.add({.strdrq = StatementText::Subtotal,
                 .je = subtotal.sold(),
                 .yfkje = subtotal.received(),
                 .pxdrq = sortKey});
    return subtotal.sold();
}

void StatementBuild::moveSurplus(const QString &label)
{
    m_lines.flush();
    Statement(m_local, QStringLiteral("update x_cwmxb set ye=-qkje,qkje=0 where strdrq= :t0 and "
                                      "qkje< :t1 and khbh= :khbh "))
        .bind(QStringLiteral("t0"), label)
        .bind(QStringLiteral("t1"), 0)
        .bind(QStringLiteral("khbh"), m_party.code)
        .exec();
}

StatementTime StatementBuild::fromToday(int days) const
{
    return StatementTime::dayStart(m_today.addDays(days));
}

void StatementBuild::report(int maximum, int position)
{
    m_maximum = maximum;
    m_position = position;
    if (progress)
        progress(m_maximum, m_position);
}

void StatementBuild::step()
{
    report(m_maximum, m_position + 1);
}
