/*
 * Loads and saves the workstation's settings through one table that pairs each file key with a
 * TGlobal member and its default, so reading and writing share a single list. The constructor
 * fills every member from the "judge" section and SaveToIni writes every member back, in table
 * order. A damaged file is copied aside once at start; when that copy fails, m_keepFile makes
 * every later save throw instead of overwriting the file. saveOrNote tells a given failure reason
 * once, until a save succeeds or the reason changes.
 */
#include "Global.h"

#include "platform/os/inifile.h"
#include "platform/os/os.h"
#include "platform/ui/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <array>

TGlobal *GlobalSettings = nullptr;

namespace {

struct Key
{
    const char *name;
    // A pointer to a member lets the single loop in the constructor and in SaveToIni read and
    // assign any of the settings.
    QString TGlobal::*member;
    const char *defaultValue;
};

// The member name is stringified, so the key in the file is always spelled exactly like the
// member.
#define KEY(member, defaultValue)                                                                  \
    Key                                                                                            \
    {                                                                                              \
#member, &TGlobal::member, defaultValue                                                    \
    }

// In the order of the file.
const std::array Keys = {
    KEY(str_zg, ""),
    KEY(str_kj, ""),
    KEY(str_skr, ""),
    KEY(str_bt, ""),
    KEY(str_qy, ""),
    KEY(strsjlx, "普通收据"),
    KEY(strdyf, "N"),
    KEY(str_dj, "0"),
    KEY(str_server, "127.0.0.1"),
    KEY(str_jbr, ""),
    KEY(strskdw, ""),
    KEY(strskfs, ""),
    KEY(strskdwlxdh, ""),
    KEY(strskr9, ""),
    KEY(strskr9sfzh, ""),
    KEY(strjbr9, ""),
    KEY(strjbr9lxdh, ""),
    KEY(strsyl, "0.08"),
    KEY(strbzsm9, ""),
    KEY(strcny, ""),
    KEY(strblsj, ""),
    KEY(strqydy, "是"),
    KEY(strxm1, "维护基金"),
    KEY(strxm2, "契税"),
    KEY(strxm3, "合同印花税"),
    KEY(strxm4, "产权交易登记费(车位)"),
    KEY(strxm5, "产权交易登记费"),
    KEY(strxm6, "产权交易手续费"),
    KEY(strxm7, "工本印花费"),
    KEY(strxm8, "国土分割工本费、印花税"),
    KEY(strxm9, "预抵押手续费"),
    KEY(strxm10, "预抵押、预告、转抵押登记费"),
    KEY(strxm11, "产权证工本费"),
    KEY(strxm12, "其它"),
    KEY(strqytd, "Y"),
    KEY(stryglxdh, ""),
    KEY(str_jczy, "admin"),
    KEY(strdyhs, "5"),
    KEY(strgsmc, "本公司"),
    KEY(strgsdz, ""),
    KEY(strgsdh, ""),
    KEY(strdyxz, "3"),
    KEY(strdyspbh, "是"),
    KEY(strautopath, ""),
    KEY(strdcjg, "否"),
    KEY(str_savedy, "是"),
    KEY(strjf1, "10"),
    KEY(strjf2, "1"),
    KEY(str_ckmc, ""),
    KEY(strts, "30"),
    KEY(s_kc, "否"),
    KEY(s_qydj, "是"),
    KEY(ss_ws, "2"),
    KEY(str_dbdriver, "QSQLITE"),
    KEY(str_dbport, "5432"),
    KEY(str_dbname, "xsddgl"),
    KEY(str_dbuser, "sa"),
};

#undef KEY

} // namespace

TGlobal::TGlobal() : m_fileName(Os::programFolder() + Os::programName() + QStringLiteral(".ini"))
{
    bool damaged = false;
    const auto values = IniFile::readSection(m_fileName, QStringLiteral("judge"), &damaged);
    for (const Key &key : Keys) {
        const QString name = QString::fromLatin1(key.name);
        // The key is looked up in lower case and written back in its original case; a key the file
        // lacks takes the default, so no member stays unset.
        this->*key.member = values.value(name.toLower(), QString::fromUtf8(key.defaultValue));
    }
    // The copy aside happens after every value is loaded, because a damaged file still gives the
    // values that could be read.
    if (damaged)
        keepDamagedFile();
}

void TGlobal::keepDamagedFile()
{
    const QString lead =
        QStringLiteral("设置文件“%1”已损坏，读不出的设置按默认值使用；").arg(m_fileName);
    QString copy = m_fileName + QStringLiteral(".damaged");
    // Picks the first unused name: with ".damaged" and ".damaged2" already present, the copy goes
    // to ".damaged3", so an earlier copy is never overwritten.
    for (int i = 2; QFileInfo::exists(copy); ++i)
        copy = m_fileName + QStringLiteral(".damaged%1").arg(i);
    if (QFile::copy(m_fileName, copy)) {
        m_damageReport = lead + QStringLiteral("原文件已另存为“%1”。").arg(copy);
        return;
    }
    // From here on every SaveToIni throws, so the only record of the damaged file is kept.
    m_keepFile = true;
    m_damageReport = lead + QStringLiteral("原文件无法另存，设置不会保存到该文件。");
}

TGlobal::~TGlobal()
{
    // An exception must not leave a destructor, so the failure is caught here.
    try {
        SaveToIni();
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
}

void TGlobal::SaveToIni()
{
    if (m_keepFile)
        throw IniFileError(
            QStringLiteral("设置文件“%1”已损坏且无法另存，设置没有保存。").arg(m_fileName));
    IniFile::Entries entries;
    entries.reserve(qsizetype(Keys.size()));
    for (const Key &key : Keys)
        entries.append({QString::fromLatin1(key.name), this->*key.member});
    IniFile::writeSection(m_fileName, QStringLiteral("Judge"), entries);
}

void TGlobal::saveOrTell()
{
    if (const QString note = saveOrNote(); !note.isEmpty())
        Prompt::message(note);
}

QString TGlobal::saveOrNote()
{
    try {
        SaveToIni();
        // Clearing the last reason lets the same failure be told again after a save has once
        // succeeded.
        m_toldFailure.clear();
    } catch (const IniFileError &error) {
        // A repeat of the reason already told stays silent: two failed saves for one reason show a
        // single message.
        if (error.reason() == m_toldFailure)
            return QString();
        m_toldFailure = error.reason();
        return QStringLiteral("设置无法保存：") + error.reason();
    }
    return QString();
}
