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
    // saveOrTell with the message returned for the caller to show later; empty when there is
    // nothing to tell.
    QString saveOrNote();

    QString fileName() const { return m_fileName; }
    // The operator's message when the file was damaged; empty when it was read whole or missing.
    QString damageReport() const { return m_damageReport; }

    QString str_zg;  // kept in the file only, read by nothing
    QString str_kj;  // kept in the file only, read by nothing
    QString str_skr; // kept in the file only, read by nothing
    QString str_bt;  // kept in the file only, read by nothing
    QString str_qy;  // kept in the file only, read by nothing
    QString strsjlx; // kept in the file only, read by nothing
    QString strdyf;  // kept in the file only, read by nothing
    QString str_dj;  // kept in the file only, read by nothing
    // database server name or address, as typed at the last good login
    QString str_server;
    QString str_jbr;     // kept in the file only, read by nothing
    QString strskdw;     // organisation name
    QString strskfs;     // kept in the file only, read by nothing
    QString strskdwlxdh; // kept in the file only, read by nothing
    QString strskr9;     // kept in the file only, read by nothing
    QString strskr9sfzh; // kept in the file only, read by nothing
    QString strjbr9;     // kept in the file only, read by nothing
    QString strjbr9lxdh; // kept in the file only, read by nothing
    QString strsyl;      // kept in the file only, read by nothing
    QString strbzsm9;    // kept in the file only, read by nothing
    QString strcny;      // kept in the file only, read by nothing
    QString strblsj;     // keep the last document's data for a new one: "是" / "否"
    QString strqydy;     // printing on save enabled: "是" / "否"
    QString strxm1;      // fee name 1; kept in the file only
    QString strxm2;      // fee name 2; kept in the file only
    QString strxm3;      // fee name 3; kept in the file only
    QString strxm4;      // fee name 4; kept in the file only
    QString strxm5;      // fee name 5; kept in the file only
    QString strxm6;      // fee name 6; kept in the file only
    QString strxm7;      // fee name 7; kept in the file only
    QString strxm8;      // fee name 8; kept in the file only
    QString strxm9;      // fee name 9; kept in the file only
    QString strxm10;     // fee name 10; kept in the file only
    QString strxm11;     // fee name 11; kept in the file only
    QString strxm12;     // fee name 12; kept in the file only
    QString strqytd;     // kept in the file only, read by nothing
    QString stryglxdh;   // kept in the file only, read by nothing
    // code of the operator who last logged in, offered at the login
    QString str_jczy;
    // lines per printed page of a document: "10" at every start; once the settings window opened,
    // "9" for a strdyxz of "2", "280" for "1", unchanged for "3"
    QString strdyhs;
    QString strgsmc; // kept in the file only, read by nothing
    QString strgsdz; // kept in the file only, read by nothing
    QString strgsdh; // kept in the file only, read by nothing
    // paper of printed documents, choosing their template: "3" a third of an A4 sheet, "2" half,
    // "1" a whole sheet; "2" at every start
    QString strdyxz;
    QString strdyspbh; // print the goods code: "是" chooses the templates with it
    // backup folder; the program folder + "backup" when empty at start
    QString strautopath;
    // fill in the last deal price when goods are added to a stock-out document: "是" / "否"; "否"
    // at every start
    QString strdcjg;
    // print a document right after its save: only exactly "是" prints
    QString str_savedy;
    // points ratio, amount per unit: from the points table at each login
    QString strjf1;
    // points ratio, points per unit: from the points table at each login
    QString strjf2;
    QString str_ckmc; // warehouse of the operator logged in, set at each login
    QString strts;    // days ahead for expiry reminders; kept in the file only
    // refuse stock-out into negative stock: "是" / "否"; "否" at every start
    QString s_kc;
    // stock-out printouts carry price and amount: "是" chooses the templates with them; "是" at
    // every start
    QString s_qydj;
    // decimals of printed prices: "2" prints "0.00", anything else "0.000"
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
