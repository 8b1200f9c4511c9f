#pragma once

#include <QString>

// The workstation's settings: every key of the settings file beside the program, held in memory
// as text. Windows read and assign the members directly; SaveToIni writes them all to the file.
class TGlobal
{
public:
    // Fixes the file path (program folder + program name + ".ini") and loads every key; what the
    // file lacks takes its default. The file is not created here. A file that exists but cannot
    // be read whole is copied aside first, so that no save loses it (see damageReport).
    TGlobal();
    // Saves every key once more; a failure is only logged.
    ~TGlobal();
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    // Writes the whole file; throws IniFileError when it cannot, leaving the previous file. A
    // damaged file that could not be copied aside is never written over.
    void SaveToIni();
    // SaveToIni for the windows: a file that cannot be written does not stop what the operator
    // is doing. He reads "设置无法保存：" and the reason, once until a save succeeds or the reason
    // changes, and the settings stay in memory for this run.
    void saveOrTell();

    QString fileName() const { return m_fileName; }
    // The operator's message when the file was damaged; empty when it was read whole or missing.
    QString damageReport() const { return m_damageReport; }

    QString str_zg;
    QString str_kj;
    QString str_skr;
    QString str_bt;
    QString str_qy;
    QString strsjlx;
    QString strdyf;
    QString str_dj;
    QString str_server;
    QString str_jbr;
    QString strskdw;
    QString strskfs;
    QString strskdwlxdh;
    QString strskr9;
    QString strskr9sfzh;
    QString strjbr9;
    QString strjbr9lxdh;
    QString strsyl;
    QString strbzsm9;
    QString strcny;
    QString strblsj;
    QString strqydy;
    QString strxm1;
    QString strxm2;
    QString strxm3;
    QString strxm4;
    QString strxm5;
    QString strxm6;
    QString strxm7;
    QString strxm8;
    QString strxm9;
    QString strxm10;
    QString strxm11;
    QString strxm12;
    QString strqytd;
    QString stryglxdh;
    QString str_jczy;
    QString strdyhs;
    QString strgsmc;
    QString strgsdz;
    QString strgsdh;
    QString strdyxz;
    QString strdyspbh;
    QString strautopath;
    QString strdcjg;
    QString str_savedy;
    QString strjf1;
    QString strjf2;
    QString str_ckmc;
    QString strts;
    QString s_kc;
    QString s_qydj;
    QString ss_ws;

    // The server database: driver ("QSQLITE" or "QPSQL"), port, database and user. The password
    // is never kept here; PostgreSQL finds it by its own means.
    QString str_dbdriver;
    QString str_dbport;
    QString str_dbname;
    QString str_dbuser;

private:
    void keepDamagedFile();

    QString m_fileName;
    QString m_damageReport;
    bool m_keepFile = false;
    QString m_toldFailure; // the reason of the last failed save the operator read
};

// The one instance, created by the program entry before any window and freed after the last.
extern TGlobal *GlobalSettings;
