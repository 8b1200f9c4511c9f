-- Server database. Type tokens: {ID} identity key, {T} text compared without case, {I} integer,
-- {F} floating point, {DT} date-time, {B} boolean, {BLOB} binary; {FALSE}/{TRUE} boolean literals;
-- "create {SEQUENCE} name {SEQUENCECOLUMNS}" a sequence (a table with an autoincrement key "seq"
-- where the database has none).
-- Texts default to '' and amounts to 0 wherever rows are inserted without naming them; dates stay
-- NULL. Columns that statements change by "x=x+ :t" or add up into a debt are NOT NULL, since a
-- NULL would swallow every later change.

-- Operators, the function catalogue and the grants.

create table userk (
    dm {T} primary key,
    pd {T} not null default '',
    userid {T} not null default '' unique,
    loginuser {T} not null default '' unique,
    grant1 {T} not null default '',
    ckmc {T} not null default ''
);

create table fcd (
    ownerename {T} primary key,
    ownercname {T} not null default ''
);

create table scd (
    ownerename {T} not null,
    funcename {T} primary key,
    funccname {T} not null default ''
);

-- No natural key: "全部授权" writes its rows under a placeholder code before moving them.
create table yhqxb (
    iid {ID},
    loginuser {T} not null,
    funcename {T} not null,
    funccname {T} not null default ''
);
create index yhqxb_loginuser on yhqxb (loginuser, funcename);

-- Company data and points ratio, one row each.

create table dd_yfgsmcb (
    iid {ID},
    gsmc {T} default '',
    gsdz {T} default '',
    gsdh {T} default '',
    gscz {T} default '',
    gslxr {T} default '',
    gskhyh {T} default '',
    gszh {T} default '',
    gssh {T} default ''
);

create table dd_jfcsb (
    iid {ID},
    jfbl1 {F} not null default 0,
    jfbl2 {F} not null default 0
);

-- Master data.

create table dd_spmcb (
    iid {ID},
    spbh {T} not null unique,
    spmc {T} default '',
    xhgg {T} default '',
    dw {T} default '',
    jhdj {F} default 0,
    xsdj {F} default 0,
    pyzjh {T} default '',
    wlorcp {T} default '',
    bzsm {T} default '',
    zdspbh {T} default '',
    lb {T} default '',
    jiid {I} default 0,
    fid {I} default 0,
    fid2 {I} default 0,
    fid3 {I} default 0,
    fid4 {I} default 0,
    fid5 {I} default 0,
    fid6 {I} default 0,
    fid7 {I} default 0,
    fid8 {I} default 0,
    zxs {I} default 1,
    zxdj {F} default 0,
    zxjhdj {F} default 0,
    dglsdj {F} default 0,
    zxlsdj {F} default 0,
    fydj {F} default 0,
    slz {F} default 0,
    qx {I} default 0,
    qxdw {T} default '',
    scrq {DT},
    yxrq {DT},
    pzwh {T} default '',
    cd {T} default '',
    ph {T} default '',
    sfxz {B} default {FALSE},
    sfzx {B} default {FALSE}
);
create index dd_spmcb_zdspbh on dd_spmcb (zdspbh);

create table dd_sptpb (
    spbh {T} primary key,
    tp {BLOB}
);

create table dd_fzb (
    iid {ID},
    bz {T} default '',
    nr {T} default ''
);
create index dd_fzb_bz on dd_fzb (bz, nr);

create table dd_ckmcb (
    iid {ID},
    ckbh {T} default '',
    ckmc {T} not null unique,
    sfzck {T} default '否'
);

-- One stock row per goods code: every movement addresses the code alone.
create table dd_kcb (
    iid {ID},
    spbh {T} not null unique,
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    kcsl {F} not null default 0,
    dj {F} default 0,
    kcje {F} default 0,
    scrq {DT},
    yxrq {DT},
    ph {T} default '',
    pzwh {T} default '',
    cd {T} default '',
    ckmc {T} default '',
    sx {F} default 0,
    xx {F} default 0,
    sxz {F} default 0,
    xxz {F} default 0,
    kczt {T} default '',
    sfxz {B} default {FALSE}
);

create table dd_gysmcb (
    iid {ID},
    gysbh {T} not null unique,
    gysmc {T} default '',
    lxr {T} default '',
    gysdz {T} default '',
    lxdh {T} default '',
    czhm {T} default '',
    khyh {T} default '',
    gszh {T} default '',
    gssh {T} default '',
    bzsm {T} default '',
    qcqkje {F} not null default 0,
    pyzjh {T} default '',
    zdgysbh {T} default '',
    lb {T} default '',
    jiid {I} default 0,
    fid {I} default 0,
    fid2 {I} default 0,
    fid3 {I} default 0,
    fid4 {I} default 0,
    fid5 {I} default 0,
    fid6 {I} default 0,
    fid7 {I} default 0,
    fid8 {I} default 0,
    zjhje {F} not null default 0,
    zfkje {F} not null default 0
);
create index dd_gysmcb_zdgysbh on dd_gysmcb (zdgysbh);
create index dd_gysmcb_gysmc on dd_gysmcb (gysmc, gysbh);

create table dd_khmcb (
    iid {ID},
    khbh {T} not null unique,
    khmc {T} default '',
    lxr {T} default '',
    khdz {T} default '',
    lxdh {T} default '',
    czhm {T} default '',
    khyh {T} default '',
    gszh {T} default '',
    gssh {T} default '',
    bzsm {T} default '',
    jf {F} not null default 0,
    qcqkje {F} not null default 0,
    pyzjh {T} default '',
    zdkhbh {T} default '',
    lb {T} default '',
    jiid {I} default 0,
    fid {I} default 0,
    fid2 {I} default 0,
    fid3 {I} default 0,
    fid4 {I} default 0,
    fid5 {I} default 0,
    fid6 {I} default 0,
    fid7 {I} default 0,
    fid8 {I} default 0,
    zxsje {F} not null default 0,
    zskje {F} not null default 0
);
create index dd_khmcb_zdkhbh on dd_khmcb (zdkhbh);
create index dd_khmcb_khmc on dd_khmcb (khmc, khbh);

create table dd_ywyb (
    iid {ID},
    bh {T} default '',
    xm {T} default '',
    lxdh {T} default '',
    sfzh {T} default '',
    addr {T} default ''
);
create index dd_ywyb_bh on dd_ywyb (bh);

-- Category trees of customers, suppliers and goods. The client numbers new categories, so the
-- key refuses a second category that two workstations numbered alike.
create table jf_qyb (
    ID {I} primary key,
    PID {I} not null default 0,
    Caption2 {T} default '',
    kmh {T} default '',
    kmm {T} default ''
);
create index jf_qyb_pid on jf_qyb (PID);

create table jf_qybgys (
    ID {I} primary key,
    PID {I} not null default 0,
    Caption2 {T} default '',
    kmh {T} default '',
    kmm {T} default ''
);
create index jf_qybgys_pid on jf_qybgys (PID);

create table jf_qybsp (
    ID {I} primary key,
    PID {I} not null default 0,
    Caption2 {T} default '',
    kmh {T} default '',
    kmm {T} default ''
);
create index jf_qybsp_pid on jf_qybsp (PID);

create table x_zyb (
    iid {ID},
    zymc {T} default ''
);
create unique index x_zyb_zymc on x_zyb (zymc);

-- Stock-in documents. Document numbers are keys: a save never replaces another document.

create table dd_rkhzb (
    ddbh {T} primary key,
    cgdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    sl {F} default 0,
    je {F} default 0,
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    ddzt {T} default '',
    ckmc {T} default '',
    se {F} default 0,
    skfs {T} default '',
    yqqzje {F} default 0,
    bcfkje {F} default 0,
    ljqkje {F} default 0,
    sfqc {T} default '',
    thsl {F} not null default 0,
    thje {F} not null default 0,
    yfkje {F} not null default 0,
    wfkje {F} not null default 0,
    chainseq {I},
    savetoken {T} default ''
);
create index dd_rkhzb_khbh on dd_rkhzb (khbh, ddbh);
create index dd_rkhzb_drq on dd_rkhzb (drq);
-- A party's balance brought forward sums amounts before a date from the index alone.
create index dd_rkhzb_khbh_drq on dd_rkhzb (khbh, drq, je);
-- A save finds its neighbours in the partner's run, and moves the debts after it, by these.
create index dd_rkhzb_chain on dd_rkhzb (khbh, chainseq);

create table dd_rkmxb (
    iid {ID},
    ddbh {T} default '',
    cgdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    khpyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    spbh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    sl {F} default 0,
    dj {F} default 0,
    je {F} default 0,
    czy {T} default '',
    drq {DT},
    bzsm {T} default '',
    jhdj {F} default 0,
    htbh {T} default '',
    ddzt {T} default '',
    sfzx {B} default {FALSE},
    scrq {DT},
    qx {I} default 0,
    qxdw {T} default '',
    yxrq {DT},
    ph {T} default '',
    pzwh {T} default '',
    ckmc {T} default '',
    slz {F} default 0,
    se {F} default 0,
    skfs {T} default '',
    sfqc {T} default '',
    thsl {F} not null default 0,
    thje {F} not null default 0
);
create index dd_rkmxb_ddbh on dd_rkmxb (ddbh, iid);
create index dd_rkmxb_khbh on dd_rkmxb (khbh, drq);
create index dd_rkmxb_drq on dd_rkmxb (drq);
create index dd_rkmxb_spbh on dd_rkmxb (spbh);

-- Stock-in returns: written by no window, read by the payables statement.

create table dd_rkhzbth (
    ddbh {T} primary key,
    cgdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    sl {F} default 0,
    je {F} default 0,
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    ddzt {T} default '',
    ckmc {T} default ''
);
create index dd_rkhzbth_khbh on dd_rkhzbth (khbh, drq, je);

create table dd_rkmxbth (
    iid {ID},
    ddbh {T} default '',
    cgdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    khpyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    spbh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    sl {F} default 0,
    dj {F} default 0,
    je {F} default 0,
    czy {T} default '',
    drq {DT},
    bzsm {T} default '',
    jhdj {F} default 0,
    htbh {T} default '',
    ddzt {T} default '',
    sfzx {B} default {FALSE},
    scrq {DT},
    yxrq {DT},
    qx {I} default 0,
    qxdw {T} default '',
    ph {T} default '',
    pzwh {T} default '',
    ckmc {T} default ''
);
create index dd_rkmxbth_khbh on dd_rkmxbth (khbh, drq);

-- Sales documents. ddbh is an order number here; the document number is xsdh.

create table dd_ckhzb (
    xsdh {T} primary key,
    ddbh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    sl {F} default 0,
    je {F} default 0,
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    llje {F} default 0,
    ddzt {T} default '',
    skfs {T} default '',
    xslx {T} default '',
    jf {I} default 0,
    ckmc {T} default '',
    yqqzje {F} default 0,
    ljqkje {F} default 0,
    bcskje {F} default 0,
    sfqc {T} default '',
    yfkje {F} not null default 0,
    wfkje {F} not null default 0,
    chainseq {I},
    savetoken {T} default ''
);
create index dd_ckhzb_khbh on dd_ckhzb (khbh, xsdh);
create index dd_ckhzb_drq on dd_ckhzb (drq);
-- A party's balance brought forward sums amounts before a date from the index alone.
create index dd_ckhzb_khbh_drq on dd_ckhzb (khbh, drq, je);
-- A save finds its neighbours in the partner's run, and moves the debts after it, by these.
create index dd_ckhzb_chain on dd_ckhzb (khbh, chainseq);

-- The summaries net out returns as sl-thsl and je-thje, so both must read 0, not NULL.
create table dd_ckmxb (
    iid {ID},
    ddbh {T} default '',
    xsdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    khpyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    spbh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    sl {F} default 0,
    dj {F} default 0,
    je {F} default 0,
    czy {T} default '',
    drq {DT},
    bzsm {T} default '',
    jhdj {F} default 0,
    htbh {T} default '',
    ddzt {T} default '',
    sfzx {B} default {FALSE},
    scrq {DT},
    qx {I} default 0,
    qxdw {T} default '',
    skfs {T} default '',
    xslx {T} default '',
    yxrq {DT},
    ph {T} default '',
    pzwh {T} default '',
    ckmc {T} default '',
    sfqc {T} default '',
    thsl {F} not null default 0,
    thje {F} not null default 0
);
create index dd_ckmxb_xsdh on dd_ckmxb (xsdh, iid);
create index dd_ckmxb_khbh on dd_ckmxb (khbh, drq);
create index dd_ckmxb_drq on dd_ckmxb (drq);
create index dd_ckmxb_spbh on dd_ckmxb (spbh);

-- Requisitions: the sales layout without the debt columns; khbh/khmc name the requisitioner.

create table dd_ckhzbll (
    xsdh {T} primary key,
    ddbh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    sl {F} default 0,
    je {F} default 0,
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    llje {F} default 0,
    ddzt {T} default '',
    skfs {T} default '',
    xslx {T} default '',
    jf {I} default 0,
    ckmc {T} default '',
    savetoken {T} default ''
);
create index dd_ckhzbll_khbh on dd_ckhzbll (khbh, xsdh);
create index dd_ckhzbll_drq on dd_ckhzbll (drq);

create table dd_ckmxbll (
    iid {ID},
    ddbh {T} default '',
    xsdh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    khpyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    spbh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    sl {F} default 0,
    dj {F} default 0,
    je {F} default 0,
    czy {T} default '',
    drq {DT},
    bzsm {T} default '',
    jhdj {F} default 0,
    htbh {T} default '',
    ddzt {T} default '',
    sfzx {B} default {FALSE},
    scrq {DT},
    qx {I} default 0,
    qxdw {T} default '',
    skfs {T} default '',
    xslx {T} default '',
    yxrq {DT},
    ph {T} default '',
    pzwh {T} default '',
    ckmc {T} default ''
);
create index dd_ckmxbll_xsdh on dd_ckmxbll (xsdh, iid);
create index dd_ckmxbll_khbh on dd_ckmxbll (khbh, drq);
create index dd_ckmxbll_drq on dd_ckmxbll (drq);
create index dd_ckmxbll_spbh on dd_ckmxbll (spbh);

-- Sales returns: written by no window, read by the receivables statement. xsdh is the return
-- number, ddbh the sales document it belongs to.

create table dd_ckhzbth (
    xsdh {T} primary key,
    ddbh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    sl {F} default 0,
    je {F} default 0,
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    ddzt {T} default '',
    ckmc {T} default ''
);
create index dd_ckhzbth_khbh on dd_ckhzbth (khbh, drq, je);

create table dd_ckmxbth (
    iid {ID},
    xsdh {T} default '',
    ddbh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    khpyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    spbh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    sppyzjh {T} default '',
    dw {T} default '',
    sl {F} default 0,
    dj {F} default 0,
    je {F} default 0,
    czy {T} default '',
    drq {DT},
    bzsm {T} default '',
    jhdj {F} default 0,
    htbh {T} default '',
    ddzt {T} default '',
    sfzx {B} default {FALSE},
    scrq {DT},
    yxrq {DT},
    qx {I} default 0,
    qxdw {T} default '',
    ph {T} default '',
    pzwh {T} default '',
    ckmc {T} default ''
);
create index dd_ckmxbth_khbh on dd_ckmxbth (khbh, drq);

-- Files attached to sales and requisition documents.
create table dd_ckwjb (
    iid {ID},
    xsdh {T} default '',
    wjmc {T} default '',
    wjpath {T} default '',
    bzsm {T} default '',
    czy {T} default '',
    drq {DT},
    wj {BLOB},
    kzm {T} default ''
);
create index dd_ckwjb_xsdh on dd_ckwjb (xsdh);

-- Last deal prices per customer and goods.
create table j_ckb (
    iid {ID},
    khbh {T} default '',
    spbh {T} default '',
    dj {F} default 0,
    zxdj {F} default 0
);
create index j_ckb_khbh on j_ckb (khbh, spbh);

-- Receipts and payments. xh 1 marks the money taken on a document; free rows leave it at 0.
create table dd_hkb (
    iid {ID},
    zddh {T} not null unique,
    sgdh {T} default '',
    qkdh {T} default '',
    xh {I} default 0,
    zy {T} default '',
    hkje {F} default 0,
    djrq {DT},
    khbh {T} default '',
    khmc {T} default '',
    lxdh {T} default '',
    bz {T} default '',
    skfs {T} default '',
    czy {T} default '',
    bzsm {T} default '',
    chainseq {I}
);
create index dd_hkb_qkdh on dd_hkb (qkdh, xh);
create index dd_hkb_khbh on dd_hkb (khbh, bz, djrq, hkje);
create index dd_hkb_djrq on dd_hkb (djrq);
create index dd_hkb_chain on dd_hkb (khbh, chainseq);

-- The order in which documents and free ledger rows were first saved (their chainseq).
create {SEQUENCE} dd_chainseq {SEQUENCECOLUMNS};

-- Every committed document save's token (the header's savetoken at that save) with the number it
-- was stored under: a save pressed again after its commit went unseen learns from it whether it
-- is stored, also once the document was re-saved or deleted elsewhere. Rows older than a week
-- go at login.
create table dd_savetoken (
    savetoken {T} primary key,
    djbh {T} not null default '',
    bcsj {DT}
);
create index dd_savetoken_bcsj on dd_savetoken (bcsj);

-- The version of the schema this database was made or last brought to, one row. A database
-- without it is of the release before versions were recorded.
create table dd_schemaversion (
    version {I} not null
);

-- Older settings tables that the settings window may still read on opening; no window shows
-- their contents.
create table x_yeb (
    iid {ID}
);

create table tb_skfsb (
    iid {ID}
);

create table tb_ygxxb (
    iid {ID}
);

create table tb_bgsxxb (
    iid {ID},
    bgsdz {T} default ''
);

create table tb_ggb (
    iid {ID}
);

create table nh_khb (
    iid {ID}
);
