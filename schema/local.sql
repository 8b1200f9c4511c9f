-- Local work file of one workstation; same type tokens as server.sql.
-- Texts default to '' and amounts to 0 wherever rows are inserted without naming them; dates stay
-- NULL. A line starts "未打印": no statement writes that state when a line is added.

-- Work lines of the stock-in editor.
create table dd_rkmxbls (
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
    ddzt {T} default '未打印',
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
    yjrq {DT},
    zdjh {T} default ''
);

-- Work lines of the sales editor.
create table dd_ckmxbls (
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
    ddzt {T} default '未打印',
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
    zdjh {T} default '',
    yjrq {DT}
);

-- Work lines of the requisition editor.
create table dd_ckmxblsll (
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
    ddzt {T} default '未打印',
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
    zdjh {T} default '',
    yjrq {DT}
);

-- Work lines of print kind 1: the printed-status marking addresses them before any document
-- window has set a kind, so the table must exist even though no editor fills it.
create table dd_bjmxbls (
    iid {ID},
    ddbh {T} default '',
    ddzt {T} default '未打印'
);

-- Print staging, one row per printed page. ddsl and ddje hold formatted number texts.
create table tb_khb (
    iid {ID},
    ddbh {T} default '',
    khbh {T} default '',
    khmc {T} default '',
    khdz {T} default '',
    pyzjh {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    ywy {T} default '',
    ddsl {T} default '',
    ddje {T} default '',
    drq {DT},
    czy {T} default '',
    bzsm {T} default '',
    htbh {T} default '',
    ddzt {T} default '',
    zdjh {T} default '',
    jedx {T} default '',
    gsmc {T} default '',
    gsdh {T} default '',
    gsdz {T} default '',
    yqqzje {F},
    bcfkje {F},
    ljqkje {F},
    zzl {F} default 0,
    zfs {F} default 0,
    zxs {F} default 0,
    yfdrq {T} default '',
    yddrq {T} default '',
    wlf {T} default ''
);

-- Print staging, one row per printed line. ddsl, dj and ddje hold formatted number texts; ye has
-- no default because the total line is given 0 only where it is missing.
create table tb_mxb (
    iid {ID},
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
    ddsl {T} default '',
    dj {T} default '',
    ddje {T} default '',
    czy {T} default '',
    yjrq {DT},
    drq {DT},
    bzsm {T} default '',
    yjsl {F} default 0,
    wjsl {F} default 0,
    ddzt {T} default '',
    jhdj {F} default 0,
    zdjh {T} default '',
    ixh {I} default 0,
    scrq {DT},
    qx {T} default '',
    qxdw {T} default '',
    yxrq {DT},
    ph {T} default '',
    pzwh {T} default '',
    strdrq {T} default '',
    yfkje {F},
    qkje {F},
    ye {F}
);
create index tb_mxb_zdjh on tb_mxb (zdjh, ixh);

-- Statement lines. Amounts have no default: an empty amount means "no value" on that row kind,
-- and ye must stay empty where no surplus was moved.
create table x_cwmxb (
    iid {ID},
    khbh {T} default '',
    khmc {T} default '',
    drq {DT},
    strdrq {T} default '',
    djh {T} default '',
    spmc {T} default '',
    xhgg {T} default '',
    dw {T} default '',
    sl {F},
    dj {F},
    je {F},
    yfkje {F},
    qkje {F},
    ye {F},
    bzsm {T} default '',
    ksrq {DT},
    jsrq {DT},
    pxdrq {DT},
    zdjh {T} default ''
);
-- Read by party in line order; a build adds a party's rows at the end of this index.
create index x_cwmxb_khbh on x_cwmxb (khbh);

-- Statement summaries, one row per party; sqye and ye stay empty where no surplus was moved.
create table x_cwhzb (
    iid {ID},
    khbh {T} default '',
    khmc {T} default '',
    lxr {T} default '',
    lxdh {T} default '',
    czhm {T} default '',
    ksrq {DT},
    jsrq {DT},
    sqje {F} default 0,
    sqye {F},
    bqxsje {F} default 0,
    bqfkje {F} default 0,
    bqjyje {F} default 0,
    ye {F},
    dzrq {DT},
    zdr {T} default '',
    zdjh {T} default '',
    bzsm {T} default ''
);

-- The one receipt or payment slip being reprinted.
create table x_hkdyb (
    iid {ID},
    drq {DT},
    dwmc {T} default '',
    skfs {T} default '',
    je {F} default 0,
    jedx {T} default '',
    zy {T} default '',
    czy {T} default '',
    cn {T} default '',
    djh {T} default ''
);

-- The version of the schema this file was made or last brought to, one row.
create table dd_schemaversion (
    version {I} not null
);
