/*
 * Decides whether a PostgreSQL database's case conversion can be copied by the program, and learns
 * that conversion from the server. refusal() accepts only UTF8 databases whose character type
 * comes from libc, or from the builtin provider with a C locale. learn() then scans every
 * character whose lower() differs and fails if any of them lowers to more than one char. It turns
 * the pairs into a CodeKey::Folding. Results are kept per server and database character in a
 * process-wide hash under a mutex, so a later call for the same pair skips the scan.
 */
#include "serverfolding.h"

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace ServerFolding {

namespace {

// Appended to every refusal message, saying how to create the database again.
QString remedy()
{
    return QStringLiteral("请用UTF8编码、libc的UTF-8字符类型重新建立数据库（scripts/setup-server，"
                          "或 createdb --template=template0 --encoding=UTF8 "
                          "--locale-provider=libc --locale=C.UTF-8），再把数据移过去。");
}

QString cacheKey(const QString &server, const Character &character)
{
    // Joined with a control char that separates the fields, so different field tuples give
    // different keys.
    return QStringList{
        server,          character.serverVersion, character.encoding, character.provider,
        character.ctype, character.locale}
        .join(QChar(u'\x1f'));
}

// Unicode gives case only to letters below U+20000; surrogates are no characters.
const char *const scanSql =
    "select string_agg(chr(i)||lower(chr(i)),'' order by i),"
    "coalesce(bool_and(length(lower(chr(i)))=1),true) "
    "from generate_series(1,131071) i where (i<55296 or i>57343) and lower(chr(i))<>chr(i)";

} // namespace

// Servers without datlocprovider report 'c', which refusal() reads as libc.
QString characterColumns()
{
    // Read through jsonb, so that a server that lacks a column of a later version gives null.
    return QStringLiteral(
        "d.datname,pg_encoding_to_char(d.encoding),coalesce(to_jsonb(d)->>'datlocprovider','c'),"
        "d.datctype,coalesce(to_jsonb(d)->>'datlocale',to_jsonb(d)->>'daticulocale',''),"
        "current_setting('server_version_num')");
}

QString refusal(const Character &character)
{
    // Compared with the name pg_encoding_to_char gives.
    if (character.encoding != QLatin1String("UTF8"))
        return QStringLiteral("数据库“%1”的编码是%2，不是UTF8。%3")
            .arg(character.database, character.encoding, remedy());
    const bool libc = character.provider == QLatin1String("c");
    const bool builtinTable =
        character.provider == QLatin1String("b") &&
        (character.locale == QLatin1String("C") || character.locale == QLatin1String("C.UTF-8"));
    // An empty message means the database is accepted.
    if (libc || builtinTable)
        return QString();
    const QString provider = character.provider == QLatin1String("i")
                                 ? QStringLiteral("ICU")
                                 : QStringLiteral("“%1”").arg(character.provider);
    return QStringLiteral("数据库“%1”的字符类型由%2提供（%3），它转换字母大小写时要看前后的字母，"
                          "本程序无法照样判断两个编码是否相同。%4")
        .arg(character.database, provider, character.locale, remedy());
}

bool learn(QSqlDatabase &db, const QString &server, const Character &character,
           CodeKey::Folding &folding, QString &error)
{
    error = refusal(character);
    if (!error.isEmpty())
        return false;
    static QMutex guard;
    static QHash<QString, CodeKey::Folding> learned;
    const QString key = cacheKey(server, character);
    {
        const QMutexLocker lock(&guard);
        if (const auto found = learned.constFind(key); found != learned.cend()) {
            folding = *found;
            return true;
        }
    }
    QSqlQuery scan(db);
    // A failed query or a missing row gives the driver's error text.
    if (!scan.exec(QString::fromLatin1(scanSql)) || !scan.next()) {
        error = scan.lastError().text();
        return false;
    }
    // coalesce makes this true when no character changes under lower().
    if (!scan.value(1).toBool()) {
        error = QStringLiteral("数据库“%1”的字符类型（%2）把一些字母转换成不止一个字母，"
                               "本程序无法照样判断两个编码是否相同。%3")
                    .arg(character.database, character.ctype, remedy());
        return false;
    }
    // The text is each changed character followed by its lower form.
    folding = CodeKey::Folding::fromPairs(scan.value(0).toString());
    const QMutexLocker lock(&guard);
    learned.insert(key, folding);
    return true;
}

} // namespace ServerFolding
