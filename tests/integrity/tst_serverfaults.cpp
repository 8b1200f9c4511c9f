#include "core/Global.h"
#include "core/dbware.h"
#include "core/failurereport.h"
#include "masterdata/categorydialogs.h"
#include "masterdata/categorypane.h"
#include "masterdata/partnereditor.h"
#include "masterdata/spgl.h"
#include "masterdata/xzsp.h"
#include "masterdata/xzywy.h"
#include "operators/dialog.h"
#include "operators/user.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"
#include "stock/srqcsj.h"
#include "stockin/rkgl.h"
#include "stockin/xzrk.h"
#include "tests/masterdata/goodsdata.h"
#include "tests/support/goodsline.h"
#include "tests/support/namedwidget.h"
#include "tests/support/newstockin.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/serverrelay.h"
#include "tests/support/sql.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <iterator>
#include <libpq-fe.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The bounds a session of `connection` holds, as the server reports them to that session.
QString sessionBounds(Connection &connection)
{
    return selectValue(connection,
                       QStringLiteral("select string_agg(name || '=' || setting, ' ' order by "
                                      "name) from pg_settings where name in ('lock_timeout', "
                                      "'idle_in_transaction_session_timeout', "
                                      "'tcp_keepalives_idle', 'tcp_keepalives_interval', "
                                      "'tcp_keepalives_count', 'tcp_user_timeout')"))
        .toString();
}

qint64 backend(Connection &connection)
{
    return selectValue(connection, QStringLiteral("select pg_backend_pid()")).toLongLong();
}

int localPort(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Drops every packet the server sends to one client port on this machine, as a pulled cable
// or a dead workstation would: the server's keepalive probes go unanswered. A packet filter
// table of this process's own, removed with the object.
class Silence
{
public:
    Silence(int serverPort, int clientPort)
        : m_table(QStringLiteral("quorin_silence_%1").arg(QCoreApplication::applicationPid()))
    {
        m_active = nft(QStringLiteral("add table ip %1").arg(m_table)) &&
                   nft(QStringLiteral("add chain ip %1 out { type filter hook output priority "
                                      "0; }")
                           .arg(m_table)) &&
                   nft(QStringLiteral("add rule ip %1 out ip daddr 127.0.0.1 tcp sport %2 "
                                      "tcp dport %3 drop")
                           .arg(m_table)
                           .arg(serverPort)
                           .arg(clientPort));
    }
    ~Silence() { nft(QStringLiteral("delete table ip %1").arg(m_table)); }
    Silence(const Silence &) = delete;
    Silence &operator=(const Silence &) = delete;

    bool active() const { return m_active; }

private:
    static bool nft(const QString &command)
    {
        QProcess process;
        process.start(QStringLiteral("nft"), {command});
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_table;
    bool m_active = false;
};

enum Fault {
    LockBound,  // another workstation holds the row past the lock bound
    LostBefore, // the server ends the session as the window writes
    LostAnswer, // the commit goes through and its answer is lost
};

// A window that writes: how it is opened with the change shown, how the operator makes it
// write, the statement that writes, the row another workstation can hold, and a value that
// tells whether the change is stored.
struct Window
{
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget &)> act;
    QString marker;
    QString lockSql;
    QString storedSql;
    QString before;
    QString after;
    QString busy;
    bool alone; // writes with a single statement outside a transaction
};

std::unique_ptr<Dataset> rowOf(const QString &sql)
{
    auto row = std::make_unique<Dataset>(dbhouse->adoconn, QStringLiteral("row"));
    row->setSql(sql);
    row->open();
    return row;
}

// The operator presses the window's button of that name.
std::function<void(QWidget &)> pressing(const QString &button)
{
    return [button](QWidget &window) {
        QPushButton *pressed = window.findChild<QPushButton *>(button);
        QVERIFY(pressed);
        QTest::keyClick(pressed, Qt::Key_Space);
    };
}

const QString OtherBusy =
    QStringLiteral("另一台电脑正在修改同一记录，本次没有改动任何数据，请稍后再试。");

QList<Window> windows()
{
    const QString partnerHeld =
        QStringLiteral("select * from dd_gysmcb where gysbh='G1' for update");
    const QString stockHeld = QStringLiteral("select * from dd_kcb where spbh='A' for update");
    return {
        {[]() -> std::unique_ptr<QWidget> {
             const auto row = rowOf(QStringLiteral("select * from dd_gysmcb where gysbh='G1'"));
             auto editor = std::make_unique<TFormxzddgys>(nullptr);
             editor->prepareModify(*row);
             editor->Edit2->setText(QStringLiteral("新名称"));
             return editor;
         },
         pressing(QStringLiteral("BitBtn1")), QStringLiteral("update dd_gysmcb"), partnerHeld,
         QStringLiteral("select gysmc from dd_gysmcb where gysbh='G1'"), QStringLiteral("名称G1"),
         QStringLiteral("新名称"), PartnerBusyMessage(), false},
        {[]() -> std::unique_ptr<QWidget> {
             const auto row = rowOf(QStringLiteral("select * from dd_spmcb where spbh='A'"));
             auto editor = std::make_unique<TFormxzsp>(nullptr);
             editor->iniClick();
             editor->prepareModify(*row);
             editor->Edit2->setText(QStringLiteral("物料乙"));
             return editor;
         },
         pressing(QStringLiteral("BitBtn1")), QStringLiteral("update  dd_spmcb"),
         QStringLiteral("select * from dd_spmcb where spbh='A' for update"),
         QStringLiteral("select spmc from dd_spmcb where spbh='A'"), QStringLiteral("物料A"),
         QStringLiteral("物料乙"), OtherBusy, false},
        {[]() -> std::unique_ptr<QWidget> {
             const auto row = rowOf(QStringLiteral("select * from dd_ywyb where bh='001'"));
             auto editor = std::make_unique<TFormxzywy>(nullptr);
             editor->prepareModify(*row);
             editor->Edit1->setText(QStringLiteral("乙"));
             return editor;
         },
         pressing(QStringLiteral("BitBtn1")), QStringLiteral("update  dd_ywyb"),
         QStringLiteral("select * from dd_ywyb where bh='001' for update"),
         QStringLiteral("select xm from dd_ywyb where bh='001'"), QStringLiteral("甲"),
         QStringLiteral("乙"), OtherBusy, true},
        {[]() -> std::unique_ptr<QWidget> {
             auto entry = std::make_unique<TFormsrqcsj>();
             entry->Edit1->setText(QStringLiteral("A"));
             entry->Edit2->setText(QStringLiteral("物料A"));
             entry->Edit10->setText(QStringLiteral("7"));
             return entry;
         },
         pressing(QStringLiteral("BitBtn1")), QStringLiteral("update dd_kcb"), stockHeld,
         QStringLiteral("select kcsl from dd_kcb where spbh='A'"), QStringLiteral("10"),
         QStringLiteral("7"), OtherBusy, false},
        {[]() -> std::unique_ptr<QWidget> {
             SaveNewStockIn(QStringLiteral("G1"), goodsLine(QStringLiteral("A"), 5, 2));
             auto list = std::make_unique<TFormrkgl>();
             list->headers()->first();
             return list;
         },
         pressing(QStringLiteral("spSkinButton1")), QStringLiteral("delete from dd_hkb"),
         partnerHeld, QStringLiteral("select count(*) from dd_rkhzb"), QStringLiteral("1"),
         QStringLiteral("0"), OtherBusy, false},
        {[] { return std::make_unique<TFormspgl>(); },
         [](QWidget &window) {
             const CategoryPane &pane = *static_cast<TFormspgl &>(window).pane();
             QVERIFY(GoodsData::waitForTree(pane));
             GoodsData::clickNode(pane, QStringLiteral("纸张"));
             Prompt::script()->runModal = [](QDialog *dialog) {
                 qobject_cast<TFormxgt *>(dialog)->Edit1->setText(QStringLiteral("纸品"));
                 return Prompt::Yes;
             };
             static_cast<TFormspgl &>(window).pane()->N7->trigger();
         },
         QStringLiteral("Update jf_qybsp"),
         QStringLiteral("select * from jf_qybsp where ID=1 for update"),
         QStringLiteral("select Caption2 from jf_qybsp where ID=1"), QStringLiteral("纸张"),
         QStringLiteral("纸品"), OtherBusy, true},
        {[]() -> std::unique_ptr<QWidget> {
             auto window = std::make_unique<Tuserfm>();
             if (dbhouse->quserk->locate(QStringLiteral("dm"), QStringLiteral("op1")))
                 window->DBGrid1CellClick();
             return window;
         },
         [](QWidget &window) {
             QTest::keyClicks(static_cast<Tuserfm &>(window).DBEdit2, QStringLiteral("B"));
             // No new password: the stored one stays.
             Prompt::script()->runModal = [](QDialog *dialog) {
                 auto *entry = qobject_cast<TDialogfm *>(dialog);
                 entry->BitBtn2->click();
                 return entry->result();
             };
             pressing(QStringLiteral("spSkinButton5"))(window);
         },
         QStringLiteral("update userk"),
         QStringLiteral("select * from userk where dm='op1' for update"),
         QStringLiteral("select loginuser from userk where dm='op1'"), QStringLiteral("操作员甲"),
         QStringLiteral("操作员甲B"), OtherBusy, false},
        // A new goods waits for its category as a delete of it holds it.
        {[]() -> std::unique_ptr<QWidget> {
             auto editor = std::make_unique<TFormxzsp>(nullptr);
             editor->iniClick();
             editor->prepareNew(QStringLiteral("纸张"), QStringLiteral("1"), QStringLiteral("所有"),
                                QStringLiteral("0"));
             editor->Edit1->setText(QStringLiteral("N9"));
             editor->Edit2->setText(QStringLiteral("新纸"));
             editor->ComboBox4->setCurrentIndex(1);
             return editor;
         },
         pressing(QStringLiteral("BitBtn1")), QStringLiteral("insert into dd_spmcb"),
         QStringLiteral("select * from jf_qybsp where ID=1 for update"),
         QStringLiteral("select count(*) from dd_spmcb where spbh='N9'"), QStringLiteral("0"),
         QStringLiteral("1"), OtherBusy, false},
        // The delete of a category waits for it as a save into it holds it.
        {[] { return std::make_unique<TFormspgl>(); },
         [](QWidget &window) {
             const CategoryPane &pane = *static_cast<TFormspgl &>(window).pane();
             QVERIFY(GoodsData::waitForTree(pane));
             GoodsData::clickNode(pane, QStringLiteral("纸张"));
             Prompt::script()->answers = {Prompt::Yes};
             pane.N2->trigger();
         },
         QStringLiteral("Delete from jf_qybsp"),
         QStringLiteral("select * from jf_qybsp where ID=1 for share"),
         QStringLiteral("select count(*) from jf_qybsp where ID=1"), QStringLiteral("1"),
         QStringLiteral("0"), OtherBusy, false},
    };
}

const QString NotStored =
    QStringLiteral("与服务器的连接中断，本次没有改动任何数据：已重新连接，请再试一次。");
const QString Unconfirmed = QStringLiteral("提交时与服务器的连接中断，无法确认本次改动是否已保存："
                                           "请重新打开窗口查看，没有保存的再做一次。");

} // namespace

// What a workstation meets when the server's session or its connection fails: the bounds that
// end a dead workstation's hold, and what the operator reads.
class TestServerFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_fixture;

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        if (!m_fixture->database().isPostgres())
            QSKIP("the bounds and a lost connection are a database server's");
        Guard::setHandler(ReportFailure);
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        OperatorScope = QStringLiteral("所有");
        GlobalSettings->str_ckmc = QStringLiteral("总仓");
        for (const char *sql :
             {"insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','名称G1',0)",
              "insert into dd_spmcb(spbh,spmc,jhdj,wlorcp) values('A','物料A',2.5,'物料')",
              "insert into dd_kcb(spbh,kcsl) values('A',10)",
              "insert into dd_ckmcb(ckmc) values('总仓')",
              "insert into dd_ywyb(bh,xm) values('001','甲')",
              "insert into jf_qybsp(ID,PID,Caption2,kmh,kmm) values(1,0,'纸张','1','纸张')",
              "insert into userk(dm,pd,userid,loginuser,grant1,ckmc) "
              "values('op1','','101','操作员甲','所有','')"})
            m_fixture->serverExec(QString::fromUtf8(sql));
    }
    void cleanup()
    {
        Guard::setHandler(nullptr);
        m_fixture.reset();
    }

    // The program's session holds its bounds and the server's keepalives and user timeout whatever
    // the server's role settings are, also on the session opened again once the server ended the
    // last one, which the next statement finds ended and replaces without an error.
    void boundsOnEverySession()
    {
        const QString bounds = QStringLiteral(
            "idle_in_transaction_session_timeout=60000 lock_timeout=30000 "
            "tcp_keepalives_count=6 tcp_keepalives_idle=60 tcp_keepalives_interval=10 "
            "tcp_user_timeout=120000");
        Connection &server = *dbhouse->adoconn;
        QCOMPARE(sessionBounds(server), bounds);
        const qint64 first = backend(server);
        m_fixture->serverValue(QStringLiteral("select pg_terminate_backend(:p)"), {{"p", first}});
        QTRY_COMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from "
                                                           "pg_stat_activity where pid= :p"),
                                            {{"p", first}}),
                     QVariant(0));
        qint64 second = 0;
        QVERIFY(Guard::run([&] { second = backend(server); }));
        QCOMPARE(m_fixture->script.texts(), QStringList());
        QVERIFY(second != first);
        QCOMPARE(sessionBounds(server), bounds);
    }

    // A workstation dies in the middle of a batch sent without its end, holding G1: the
    // server's session waits for the rest, active and never idle in its transaction, so only
    // the server's keepalives end it. They do, within their bound, and a save waiting for G1
    // goes on. The keepalives are shortened for the test; the program's are idle 60 s, then
    // every 10 s, 6 times.
    void workstationDeadInABatch()
    {
        if (geteuid() != 0)
            QSKIP("silencing a connection needs the packet filter, which only root may change");
        ConnectionParams params = m_fixture->database().serverParams();
        params.serverKeepaliveIdleS = 1;
        params.serverKeepaliveIntervalS = 1;
        params.serverKeepaliveCount = 2;
        Connection dead;
        dead.setParams(params);
        QVERIFY(dead.open());
        const qint64 pid = backend(dead);
        PGconn *handle = dead.pgHandle();
        QVERIFY(PQenterPipelineMode(handle));
        for (const char *sql : {"begin", "update dd_gysmcb set zjhje=zjhje where gysbh='G1'"})
            QVERIFY(PQsendQueryParams(handle, sql, 0, nullptr, nullptr, nullptr, nullptr, 0));
        QVERIFY(PQsendFlushRequest(handle));
        QCOMPARE(PQflush(handle), 0);
        const auto state = [&] {
            return m_fixture
                ->serverValue(QStringLiteral("select coalesce(max(state || '/' || wait_event || "
                                             "'/' || (xact_start is not null)::text), 'gone') "
                                             "from pg_stat_activity where pid= :p"),
                              {{"p", pid}})
                .toString();
        };
        QTRY_COMPARE(
            m_fixture->serverValue(QStringLiteral("select count(*) from pg_locks where pid= :p and "
                                                  "locktype='transactionid' and granted"),
                                   {{"p", pid}}),
            QVariant(1));
        QTRY_COMPARE(state(), QStringLiteral("active/ClientRead/true"));

        const Silence silence(params.port, localPort(PQsocket(handle)));
        if (!silence.active())
            QSKIP("this machine's packet filter (nft) cannot be changed");
        QElapsedTimer sinceSilence;
        sinceSilence.start();
        execSql(*dbhouse->adoconn,
                QStringLiteral("update dd_gysmcb set zjhje=zjhje+1 where gysbh='G1'"));
        const qint64 waited = sinceSilence.elapsed();
        QTRY_COMPARE(state(), QStringLiteral("gone"));
        QCOMPARE(
            m_fixture->serverValue(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")),
            QVariant(1.0));
        qInfo("the save waited %lld ms for the silent workstation's session to end", waited);
    }

    // A window's save or delete meets the lock bound or loses its connection: the operator
    // reads Chinese that says what is stored, and what the window says matches what the server
    // holds. Where the commit's answer is lost, the change is stored and the window says it
    // cannot tell, never a bare English text.
    void saveThatFails_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("fault");
        const char *names[] = {
            "supplier editor",      "goods editor",          "employee editor", "opening stock",
            "stock-in list delete", "goods category rename", "operator editor", "new goods",
            "goods category delete"};
        for (int w = 0; w < int(std::size(names)); ++w) {
            QTest::addRow("%s, lock bound", names[w]) << w << int(LockBound);
            QTest::addRow("%s, connection lost", names[w]) << w << int(LostBefore);
        }
        QTest::addRow("supplier editor, commit answer lost") << 0 << int(LostAnswer);
        QTest::addRow("stock-in list delete, commit answer lost") << 4 << int(LostAnswer);
    }
    void saveThatFails()
    {
        QFETCH(int, window);
        QFETCH(int, fault);
        const Window w = windows().at(window);
        ConnectionParams params = dbhouse->adoconn->params();
        params.lockTimeoutMs = 300;
        dbhouse->adoconn->setParams(params);
        dbhouse->adoconn->close();
        QVERIFY(dbhouse->adoconn->open());
        const std::unique_ptr<QWidget> shown = w.open();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

        // A statement that writes on its own is cut as it goes: a session the server ended
        // before it was sent is opened again first.
        const bool cutAlone = fault == LostBefore && w.alone;
        ServerRelay relay(params.host, params.port);
        if (fault == LostAnswer || cutAlone) {
            QVERIFY(relay.route(*dbhouse->adoconn));
            relay.arm(cutAlone ? w.marker.toUtf8() : QByteArray());
        }
        const std::unique_ptr<Connection> other = m_fixture->database().openServer();
        std::optional<Transaction> holding;
        if (fault == LockBound) {
            holding.emplace(*other);
            selectValue(*other, w.lockSql);
        }
        const qint64 own =
            selectValue(*dbhouse->adoconn, QStringLiteral("select pg_backend_pid()")).toLongLong();
        std::optional<AtStatement> ends;
        if (fault == LostBefore && !cutAlone)
            ends.emplace(*dbhouse->adoconn, w.marker, 1, [&] {
                selectValue(*other, QStringLiteral("select pg_terminate_backend(:p)"),
                            {{"p", own}});
            });
        m_fixture->script.shown.clear();
        w.act(*shown);
        holding.reset();

        const QString stored = m_fixture->serverValue(w.storedSql).toString();
        const QString said = m_fixture->script.lastText();
        switch (fault) {
        case LockBound:
            QCOMPARE(said, w.busy);
            QCOMPARE(stored, w.before);
            break;
        case LostBefore:
            QVERIFY(cutAlone ? relay.cut() : ends->reached());
            QCOMPARE(said, w.alone ? Unconfirmed : NotStored);
            if (!w.alone)
                QCOMPARE(stored, w.before);
            break;
        case LostAnswer:
            QVERIFY(relay.cut());
            QCOMPARE(said, Unconfirmed);
            QCOMPARE(stored, w.after);
            break;
        }
    }

    // The server goes down and comes back. A save pressed while it is down reads that the server
    // cannot be reached and nothing is stored; the first save pressed once it is back stores the
    // document, once, whether or not a press met the dead session meanwhile.
    void firstSaveAfterTheServerIsBack_data()
    {
        QTest::addColumn<bool>("pressedWhileDown");
        QTest::newRow("pressed while the server is down") << true;
        QTest::newRow("back before any press") << false;
    }
    void firstSaveAfterTheServerIsBack()
    {
        QFETCH(bool, pressedWhileDown);
        GlobalSettings->str_savedy = QStringLiteral("否"); // not printed once saved
        const ConnectionParams params = dbhouse->adoconn->params();
        ServerRelay server(params.host, params.port);
        QVERIFY(server.route(*dbhouse->adoconn));
        const qint64 session = backend(*dbhouse->adoconn);
        TFormxzrk editor(nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.iniClick();
        const auto type = [&](const char *box, const QString &text) {
            NAMED_WIDGET(edit, QLineEdit, &editor, QLatin1String(box));
            edit->setText(text);
        };
        type("Edit21", QStringLiteral("G1"));
        editor.BitBtn10Click();
        type("Edit6", QStringLiteral("A"));
        type("Edit7", QStringLiteral("物料A"));
        type("Edit12", QStringLiteral("3"));
        type("Edit13", QStringLiteral("2.5"));
        editor.BitBtn1Click();
        const auto save = [&] {
            m_fixture->script.shown.clear();
            pressing(QStringLiteral("BitBtn6"))(editor);
            return m_fixture->script.texts();
        };
        const QString zeroPaid = QStringLiteral("本次付款金额为0,确认要保存吗？");
        const auto documents = [&] {
            return m_fixture->serverValue(QStringLiteral("select count(*) from dd_rkhzb")).toInt();
        };

        server.down();
        QTRY_COMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from "
                                                           "pg_stat_activity where pid= :p"),
                                            {{"p", session}}),
                     QVariant(0));
        if (pressedWhileDown) {
            QCOMPARE(save(), (QStringList{zeroPaid, QStringLiteral("保存时与服务器的连接中断，且"
                                                                   "无法重新连接服务器：本单没有"
                                                                   "保存，请在服务器恢复后再按保"
                                                                   "存。")}));
            QCOMPARE(documents(), 0);
        }
        server.up();
        QCOMPARE(save(), QStringList{zeroPaid});
        QCOMPARE(documents(), 1);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select kcsl from dd_kcb where spbh='A'"))
                     .toDouble(),
                 13.0);
    }
};

QTEST_MAIN(TestServerFaults)
#include "tst_serverfaults.moc"
