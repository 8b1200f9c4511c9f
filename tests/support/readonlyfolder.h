#pragma once

#include <QString>

// Takes away the right to write in a folder, also from root (whose file-system identities are
// changed for the time being, since root ignores permission bits). Its files stay readable.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QString m_path;
};
