/*
 * Tests for TGlobal, the settings read from and written to an ini file named after the program, in
 * the folder given by QUORIN_HOME. init gives each test a fresh temporary folder, so no file
 * exists unless the test writes one. A table of TGlobal string members, keyed by their stringized
 * names, lets loops set and check every member through pointers to members. The tests cover
 * defaults, key and section case, exact round trips and damaged files with the copy kept aside.
 * They also cover failing saves that leave files untouched and the once-only failure prompt of
 * saveOrTell.
 */
#include "core/Global.h"
#include "platform/os/inifile.h"
#include "platform/ui/prompt.h"
#include "tests/support/readonlyfolder.h"

#include <QtTest>

namespace {

// Pairs an ini key with the TGlobal member it fills, so loops can read or assign through
// settings.*member.
struct Member
{
    QString key;
    QString TGlobal::*member;
};

// Stringizing the member name makes each key text identical to the member's name.
#define MEMBER(name)                                                                               \
    Member                                                                                         \
    {                                                                                              \
        QStringLiteral(#name), &TGlobal::name                                                      \
    }

// Every member the tests expect to round-trip through the file; a member's position gives it its
// index for memberValue.
const QList<Member> AllMembers = {
    MEMBER(str_zg),      MEMBER(str_kj),       MEMBER(str_skr),     MEMBER(str_bt),
    MEMBER(str_qy),      MEMBER(strsjlx),      MEMBER(strdyf),      MEMBER(str_dj),
    MEMBER(str_server),  MEMBER(str_jbr),      MEMBER(strskdw),     MEMBER(strskfs),
    MEMBER(strskdwlxdh), MEMBER(strskr9),      MEMBER(strskr9sfzh), MEMBER(strjbr9),
    MEMBER(strjbr9lxdh), MEMBER(strsyl),       MEMBER(strbzsm9),    MEMBER(strcny),
    MEMBER(strblsj),     MEMBER(strqydy),      MEMBER(strxm1),      MEMBER(strxm2),
    MEMBER(strxm3),      MEMBER(strxm4),       MEMBER(strxm5),      MEMBER(strxm6),
    MEMBER(strxm7),      MEMBER(strxm8),       MEMBER(strxm9),      MEMBER(strxm10),
    MEMBER(strxm11),     MEMBER(strxm12),      MEMBER(strqytd),     MEMBER(stryglxdh),
    MEMBER(str_jczy),    MEMBER(strdyhs),      MEMBER(strgsmc),     MEMBER(strgsdz),
    MEMBER(strgsdh),     MEMBER(strdyxz),      MEMBER(strdyspbh),   MEMBER(strautopath),
    MEMBER(strdcjg),     MEMBER(str_savedy),   MEMBER(strjf1),      MEMBER(strjf2),
    MEMBER(str_ckmc),    MEMBER(strts),        MEMBER(s_kc),        MEMBER(s_qydj),
    MEMBER(ss_ws),       MEMBER(str_dbdriver), MEMBER(str_dbport),  MEMBER(str_dbname),
    MEMBER(str_dbuser),
};

#undef MEMBER

// A distinct, non-ASCII value per index, so a key read into the wrong member or a lost encoding
// fails the comparison.
QString memberValue(int i)
{
    return QStringLiteral("值%1").arg(i);
}

// An empty array stands both for an empty file and for one that cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestGlobal : public QObject
{
    Q_OBJECT

private:
    // Recreated by init for each test function; resetting it in cleanup removes the folder and the
    // ini file inside it.
    std::unique_ptr<QTemporaryDir> m_home;

    // Path TGlobal is expected to use: the QUORIN_HOME folder plus the running program's file name
    // with .ini appended.
    QString iniPath() const
    {
        return m_home->path() + QLatin1Char('/') +
               QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
               QStringLiteral(".ini");
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // Set before any TGlobal is made, since the file name is fixed when the object is created.
        qputenv("QUORIN_HOME", m_home->path().toUtf8());
    }

    void cleanup()
    {
        m_home.reset();
        qunsetenv("QUORIN_HOME");
    }

    void fileIsNamedAfterTheProgramAndFixedAtCreation()
    {
        TGlobal settings;
        QCOMPARE(settings.fileName(), iniPath());
        QTemporaryDir elsewhere;
        // Moving QUORIN_HOME after construction must not move the save: the file appears under the
        // first folder, and the second stays empty.
        qputenv("QUORIN_HOME", elsewhere.path().toUtf8());
        settings.SaveToIni();
        QVERIFY(QFileInfo::exists(iniPath()));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void missingFileGivesDefaultsAndIsNotCreated_data()
    {
        QTest::addColumn<QString TGlobal::*>("member");
        QTest::addColumn<QString>("expected");
        // Members without a default read as a null QString.
        QTest::newRow("empty") << &TGlobal::str_zg << QString();
        QTest::newRow("server") << &TGlobal::str_server << QStringLiteral("127.0.0.1");
        QTest::newRow("receipt") << &TGlobal::strsjlx << QStringLiteral("普通收据");
        QTest::newRow("fee 4") << &TGlobal::strxm4 << QStringLiteral("产权交易登记费(车位)");
        QTest::newRow("fee 10") << &TGlobal::strxm10
                                << QStringLiteral("预抵押、预告、转抵押登记费");
        QTest::newRow("operator") << &TGlobal::str_jczy << QStringLiteral("admin");
        QTest::newRow("lines") << &TGlobal::strdyhs << QStringLiteral("5");
        QTest::newRow("layout") << &TGlobal::strdyxz << QStringLiteral("3");
        QTest::newRow("print on save") << &TGlobal::str_savedy << QStringLiteral("是");
        QTest::newRow("negative stock") << &TGlobal::s_kc << QStringLiteral("否");
        QTest::newRow("decimals") << &TGlobal::ss_ws << QStringLiteral("2");
        QTest::newRow("driver") << &TGlobal::str_dbdriver << QStringLiteral("QSQLITE");
        QTest::newRow("port") << &TGlobal::str_dbport << QStringLiteral("5432");
        QTest::newRow("database") << &TGlobal::str_dbname << QStringLiteral("xsddgl");
        QTest::newRow("user") << &TGlobal::str_dbuser << QStringLiteral("sa");
    }

    void missingFileGivesDefaultsAndIsNotCreated()
    {
        QFETCH(QString TGlobal::*, member);
        QFETCH(QString, expected);
        {
            TGlobal settings;
            QCOMPARE(settings.*member, expected);
            // Loading defaults writes nothing; the file only appears once the object is destroyed,
            // which shows that the destructor saves.
            QVERIFY(!QFileInfo::exists(iniPath()));
            QCOMPARE(settings.damageReport(), QString());
        }
        QVERIFY(QFileInfo::exists(iniPath()));
    }

    void readsEveryKeyWhateverTheCase_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("upperKeys");
        QTest::newRow("judge") << QStringLiteral("judge") << false;
        QTest::newRow("Judge, upper keys") << QStringLiteral("Judge") << true;
        QTest::newRow("JUDGE, upper keys") << QStringLiteral("JUDGE") << true;
    }

    void readsEveryKeyWhateverTheCase()
    {
        QFETCH(QString, section);
        QFETCH(bool, upperKeys);
        // CRLF line ends and the section name in three casings; with upperKeys every key is
        // upper-cased too, so section and keys must match regardless of case.
        QByteArray text = "[" + section.toUtf8() + "]\r\n";
        for (int i = 0; i < AllMembers.size(); ++i) {
            const QString key = upperKeys ? AllMembers[i].key.toUpper() : AllMembers[i].key;
            text += (key + QLatin1Char('=') + memberValue(i) + QStringLiteral("\r\n")).toUtf8();
        }
        writeFile(iniPath(), text);

        TGlobal settings;
        for (int i = 0; i < AllMembers.size(); ++i)
            QCOMPARE(settings.*AllMembers[i].member, memberValue(i));
    }

    void saveAndLoadKeepEveryValueExactly()
    {
        // Values an ini writer could alter: leading and trailing spaces, quotes, a lone quote, =,
        // ; and brackets, an empty string, a path and a tab. The first members take these and the
        // rest take their memberValue.
        const QStringList special = {
            QStringLiteral("否 "),        QStringLiteral("  前后空格  "),
            QStringLiteral("\"引号\""),   QStringLiteral("\""),
            QStringLiteral("a=b;c[d]"),   QString(),
            QStringLiteral("/opt/备份/"), QStringLiteral("\t制表"),
        };
        {
            TGlobal settings;
            for (int i = 0; i < AllMembers.size(); ++i)
                settings.*AllMembers[i].member = i < special.size() ? special[i] : memberValue(i);
            settings.SaveToIni();
        }
        // A newly written file starts with a [Judge] header and bare LF line ends.
        QVERIFY(readAll(iniPath()).startsWith("[Judge]\n"));

        TGlobal loaded;
        for (int i = 0; i < AllMembers.size(); ++i)
            QCOMPARE(loaded.*AllMembers[i].member,
                     i < special.size() ? special[i] : memberValue(i));
    }

    void destructorSavesWhatWasOnlyAssigned()
    {
        {
            TGlobal settings;
            // The trailing space makes this differ from the default 是, so a returning default
            // would show the assignment was lost.
            settings.str_savedy = QStringLiteral("否 ");
        }
        TGlobal loaded;
        QCOMPARE(loaded.str_savedy, QStringLiteral("否 "));
        QVERIFY(loaded.str_savedy != QStringLiteral("是"));
    }

    void damagedFileLoadsWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("damaged");
        const QString defaultServer = QStringLiteral("127.0.0.1");
        const QString defaultLines = QStringLiteral("5");
        // damaged says whether a report and a kept copy are expected; server and lines show what
        // was still loaded. Raw binary loads nothing.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\x80\n\xc3", 9) << defaultServer
                                << defaultLines << true;
        QTest::newRow("not utf-8") << QByteArray("[judge]\nstrgsmc=\xd3\xa1\xcb\xa2\xb3\xa7\n")
                                   << defaultServer << defaultLines << true;
        // An empty file counts as damaged, unlike a missing one.
        QTest::newRow("empty") << QByteArray() << defaultServer << defaultLines << true;
        // A cut-off last line still leaves the complete line before it loaded.
        QTest::newRow("cut off") << QByteArray("[judge]\nstr_server=10.0.0.5\nstrdy")
                                 << QStringLiteral("10.0.0.5") << defaultLines << true;
        QTest::newRow("cut off header")
            << QByteArray("[jud") << defaultServer << defaultLines << true;
        // Keys outside any section are not taken.
        QTest::newRow("no section") << QByteArray("str_server=10.0.0.5\nstrdyhs=9\n")
                                    << defaultServer << defaultLines << true;
        // Only the judge section is read, whatever its case and with spaces inside the brackets.
        // Spaces around = and after the value are trimmed, giving 9. The row still expects a
        // damage report.
        QTest::newRow("other sections")
            << QByteArray("[other]\nstr_server=1.1.1.1\n[ Judge ]\n; comment=1\nnoise\n"
                          "strdyhs = 9 \n[more]\nstr_server=2.2.2.2\n")
            << defaultServer << QStringLiteral("9") << true;
        // A leading UTF-8 byte-order mark and a repeated key count as no damage, and the first of
        // the repeated values wins.
        QTest::newRow("repeated key, bom")
            << QByteArray("\xef\xbb\xbf[judge]\nstr_server=10.0.0.5\nstr_server=10.0.0.6\n")
            << QStringLiteral("10.0.0.5") << defaultLines << false;
        // Comments, blank lines and an empty value are accepted; the empty value loads as an empty
        // string instead of the default.
        QTest::newRow("empty value, comment, blank line")
            << QByteArray("; kept\n\n[judge]\nstr_server=\n") << QString() << defaultLines << false;
    }

    // A damaged file is read as far as it goes, the operator is told, and the file is kept
    // aside before the first save writes over it.
    void damagedFileLoadsWhatItCan()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QFETCH(QString, lines);
        QFETCH(bool, damaged);
        writeFile(iniPath(), content);
        const QString copy = iniPath() + QStringLiteral(".damaged");
        {
            TGlobal settings;
            QCOMPARE(settings.str_server, server);
            QCOMPARE(settings.strdyhs, lines);
            // strxm12 is set in no row, so its default survives every kind of damage.
            QCOMPARE(settings.strxm12, QStringLiteral("其它"));
            QCOMPARE(settings.damageReport().isEmpty(), !damaged);
            if (damaged)
                QVERIFY2(settings.damageReport().contains(copy),
                         qPrintable(settings.damageReport()));
        }
        // The copy exists only for damaged rows and holds the original bytes unchanged, although
        // the destructor has saved since.
        QCOMPARE(QFileInfo::exists(copy), damaged);
        if (damaged)
            QCOMPARE(readAll(copy), content);
        // The destructor's save left a file that now loads without damage.
        QVERIFY(TGlobal().damageReport().isEmpty());
    }

    // A damaged file that cannot be copied aside is not written over, even once the folder is
    // writable again; an earlier copy is not replaced either.
    void damagedFileThatCannotBeKeptIsNotSavedOver()
    {
        const QByteArray damaged = "[judge]\nstr_server=10.0.0.5\nstrdy";
        writeFile(iniPath(), damaged);
        // An earlier copy already sits where the new one would go.
        writeFile(iniPath() + QStringLiteral(".damaged"), "earlier");
        std::unique_ptr<TGlobal> settings;
        {
            // The folder is read-only only during construction, so keeping the copy aside fails
            // then; later saves run with the folder writable again.
            ReadOnlyFolder readOnly(m_home->path());
            settings = std::make_unique<TGlobal>();
        }
        QVERIFY2(settings->damageReport().contains(QStringLiteral("原文件无法另存")),
                 qPrintable(settings->damageReport()));
        // SaveToIni keeps refusing while the original has not been kept aside, and the
        // destructor's save on reset does not write over it either.
        QVERIFY_THROWS_EXCEPTION(IniFileError, settings->SaveToIni());
        settings.reset();
        QCOMPARE(readAll(iniPath()), damaged);
        QCOMPARE(readAll(iniPath() + QStringLiteral(".damaged")), QByteArray("earlier"));
        // No other copy name is tried in place of the occupied one.
        QVERIFY(!QFileInfo::exists(iniPath() + QStringLiteral(".damaged2")));
    }

    void failedSaveThrowsAndKeepsThePreviousFile()
    {
        const QByteArray previous = "[Judge]\nstr_server=10.0.0.5\n";
        writeFile(iniPath(), previous);
        // Both the file and, below, its folder are read-only, so neither an in-place write nor a
        // temporary file can go through.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadOther);
        auto settings = std::make_unique<TGlobal>();
        settings->str_server = QStringLiteral("10.0.0.6");
        {
            ReadOnlyFolder readOnly(m_home->path());
            QVERIFY_THROWS_EXCEPTION(IniFileError, settings->SaveToIni());
            // Destroying inside the read-only scope makes the destructor's save fail too; the test
            // expects no exception to escape it.
            settings.reset();
        }
        QCOMPARE(readAll(iniPath()), previous);
        // Exactly one file remains, hidden ones included, so no temporary file or copy is left
        // behind.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A save sets its keys and keeps the rest of the file; a writable file in a folder that takes
    // no temporary file is written in place.
    void saveKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("writable folder") << false;
        QTest::newRow("read-only folder") << true;
    }
    void saveKeepsTheRestOfTheFile()
    {
        QFETCH(bool, readOnlyFolder);
        // A comment, sections before and after judge, an upper-case key and the unknown key mine.
        writeFile(iniPath(), "; 本机\n[Other]\nx=1\n\n[judge]\nSTR_SERVER=10.0.0.5\n"
                             "mine=keep\n\n[Last]\ny=2\n");
        // The file itself is writable, so with a read-only folder the save must write in place.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                             QFile::WriteOther);
        auto settings = std::make_unique<TGlobal>();
        settings->str_server = QStringLiteral("10.0.0.6");
        {
            std::unique_ptr<ReadOnlyFolder> readOnly;
            if (readOnlyFolder)
                readOnly = std::make_unique<ReadOnlyFolder>(m_home->path());
            settings->SaveToIni();
            settings.reset();
        }
        const QString text = QString::fromUtf8(readAll(iniPath()));
        // The existing STR_SERVER line keeps its case and position and takes the new value, while
        // mine=keep and the other sections stay as they were.
        QVERIFY2(text.startsWith(QStringLiteral("; 本机\n[Other]\nx=1\n\n[judge]\n"
                                                "STR_SERVER=10.0.0.6\nmine=keep\n")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n\n[Last]\ny=2\n")), qPrintable(text));
        // The key is set once and not appended a second time in lower case.
        QCOMPARE(text.count(QStringLiteral("str_server="), Qt::CaseInsensitive), 1);
        QCOMPARE(TGlobal().str_server, QStringLiteral("10.0.0.6"));
        // readSection finds [Other] under the lower-case name other.
        QCOMPARE(IniFile::readSection(iniPath(), QStringLiteral("other")).value("x"), "1");
    }

    // The windows' save tells a failure once, and again only after a save went through.
    void failedSaveIsToldOnce()
    {
        // The script records prompts instead of showing them, and it is detached with
        // setScript(nullptr) before it goes out of scope.
        Prompt::Script script;
        Prompt::setScript(&script);
        TGlobal settings;
        {
            ReadOnlyFolder readOnly(m_home->path());
            // Two failing calls in a row show a single prompt.
            settings.saveOrTell();
            settings.saveOrTell();
        }
        // A save that goes through rearms the prompt, so the next failure shows a second one.
        settings.saveOrTell();
        QVERIFY(QFileInfo::exists(iniPath()));
        {
            ReadOnlyFolder readOnly(m_home->path());
            settings.saveOrTell();
        }
        Prompt::setScript(nullptr);
        QCOMPARE(script.shown.size(), 2);
        // The message names the ini path and is identical for both failures.
        QVERIFY2(script.shown.first().text.startsWith(
                     QStringLiteral("设置无法保存：无法写入文件“%1”：").arg(iniPath())),
                 qPrintable(script.shown.first().text));
        QCOMPARE(script.shown.last().text, script.shown.first().text);
    }

    void lineBreakInValueIsRefused()
    {
        TGlobal settings;
        // The line break would write a second line that loads as str_jczy=boss; SaveToIni throws
        // and writes no file.
        settings.str_server = QStringLiteral("10.0.0.5\nstr_jczy=boss");
        QVERIFY_THROWS_EXCEPTION(IniFileError, settings.SaveToIni());
        QVERIFY(!QFileInfo::exists(iniPath()));
        settings.str_server = QStringLiteral("10.0.0.5"); // lets the closing save succeed
    }
};

QTEST_MAIN(TestGlobal)
#include "tst_global.moc"
