#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QObject>
#include <QString>

// Login state and the other values the windows hand to each other for the whole run.
extern QString OperatorCode;
extern QString OperatorName;
extern QString DocumentMaker;
extern QString OperatorPassword; // the stored hash, for the login's own check only
extern QString OperatorId;
extern QString OperatorScope;
extern bool LoggedIn;
extern int PrintDocKind;
extern QString PrintDocNo;
extern QString SelectedKey;
extern QString SelectedCategory;
extern QString LocateKey;
extern int LocateIid;
extern QString GoodsKind;
extern QString PickerCallerKind;
extern int ChildFormTop;
extern int ChildFormLeft;
extern bool PhotoEditSaved;
extern QString PhotoSourceFile;
extern QString PhotoJpegFile;

// The stock status of a stock row: above the upper limit, at or below the lower limit, or
// normal. A row without limits is therefore "过量" with any stock and "不足" without.
QString StockStatusRule(double kcsl, double sx, double xx);

// The data module: both connections and every shared dataset of the windows.
class Tdbhouse : public QObject
{
    Q_OBJECT
public:
    explicit Tdbhouse(QObject *parent = nullptr);

    // The server connection as the settings describe it, with the given server name.
    static ConnectionParams ServerParams(const QString &server);
    static ConnectionParams LocalParams();

    // Rebuilds and opens the server connection from the settings; a failure leaves it closed
    // and the caller's next statement reports it.
    void EnsureConnected();

    Connection *adoconn;
    Connection *adobd;

    // On the local work file.
    Dataset *qrkbd, *qckbd, *qckbdll, *qcxbd, *qsjbd, *qinsbd, *qupbd, *qsumbd, *qzbd;
    Dataset *qcwhzbd, *qplhz, *qplmx, *qupdy;
    Dataset *qkh, *qdd, *qkhd, *qddd, *qkdst2;

    // On the server.
    Dataset *qcx, *qup, *qin, *qins, *qsum, *qy, *qsj, *qlsh, *userk, *pub, *quserk;
    Dataset *funk, *subfunk, *yhgrant, *cx, *qed;
    Dataset *qkhcx, *qgyscx, *qspcx, *qywycx, *qcwzy, *qkcr, *qbj, *qdckc, *qtp, *qsave3;
    Dataset *qnr, *qjgg, *qjkh, *qjsf, *qyg, *qdel;
    Dataset *qrkhzcx, *qrkmxcx, *qckhzcx, *qckmxcx, *qtjcx, *qddwjcx, *qdyy;
    Dataset *qkhdxun, *qz, *qhkmx, *qhgyscx, *qsrcx, *qzccx, *qdcjg;

    void qrkbdBeforePost(Dataset &line);
    void qckbdBeforePost(Dataset &line);
    void qrkbdAfterPost(Dataset &);
    void qckbdllAfterPost(Dataset &);
    void qkcrCalcFields(Dataset &row);

signals:
    // The totals of the work lines, as the editor's status bar shows them.
    void stockInTotalsChanged(const QString &quantity, const QString &amount);
    void requisitionTotalsChanged(const QString &quantity, const QString &amount);

private:
    void publishTotals(const QString &table, void (Tdbhouse::*signal)(const QString &, const QString &));
};

extern Tdbhouse *dbhouse;

// The last price at which a customer got the goods: its latest price when `latest`, its price
// otherwise; 0 when the customer never got it.
double LastDealPrice(const QString &khbh, const QString &spbh, bool latest);
